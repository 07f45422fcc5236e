// Letters put together from a Latin letter and the combining accent typed after it, as some
// input methods send them and as decomposed text is pasted.
#pragma once

// The letters a combining accent may go on: A-Z and a-z.
bool letter_takes_accent(char32_t code);
// The letter that a Latin letter and a combining accent after it make together, as Unicode's
// composed form (NFC) has it (e and U+0301: é), for the letters of Latin-1 and Latin
// Extended-A; 0 when they make none.
char32_t composed_letter(char32_t letter, char32_t accent);
