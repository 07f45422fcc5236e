// Attention: where the pupil's attention is on the screen on show, and what holds it there.
// The screens declare it as they declare their click zones; each backend shows it its own way
// (the terminal can leave its hidden cursor there for a screen reader that follows the cursor,
// the page can tell assistive technology, or open a text field over a field being edited).
// The table itself is shared by every backend (attention.cpp).
#pragma once

enum AttentionKind {
    attention_none,      // nothing in particular: a picture, the backdrop alone
    attention_selection, // the selected entry of a key bar
    attention_question,  // a question's sentence (its answers stand in the answer box)
    attention_notice,    // a notice: an answer's verdict, a fault, a wait
    attention_prompt,    // a prompt that waits for Space
    attention_yes_no,    // a prompt that waits for O or N
    attention_field,     // a field being edited: what is typed goes there
    attention_page,      // a page of the Guide or the Lesson: its first line
    attention_score,     // the score line
};

struct Attention {
    AttentionKind kind;
    int row;    // 0-based
    int column; // the first cell
    int width;  // cells from column onward, on that row
};

// From now on the pupil's attention is on width cells of row from column (0-based).
void attention_set(AttentionKind kind, int row, int column, int width);
// Nothing in particular holds it.
void attention_clear();
// What holds it now.
Attention attention_now();
// Goes up by one at every attention_set or attention_clear, so that a backend can tell that
// it moved although it may have moved back to the same cells.
unsigned attention_changes();
