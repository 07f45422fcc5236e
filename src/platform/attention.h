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
    attention_option,    // the highlighted option of a choice (a test's subject, its length)
};

struct Attention {
    AttentionKind kind;
    int row;    // 0-based
    int column; // the first cell
    int width;  // cells from column onward, on that row
    // What goes with it, cells top..bottom, left..right (0-based, inclusive): a question's
    // answers, the instruction of the prompt that waits, the page around its first line. None
    // when also_bottom < also_top.
    int also_top;
    int also_left;
    int also_bottom;
    int also_right;
    // What names the screen the attention is on, said before it: the cells top..bottom,
    // left..right of its title or its first line, where the screen was just drawn whole. None
    // when heading_bottom < heading_top.
    int heading_top = 0;
    int heading_left = 0;
    int heading_bottom = -1;
    int heading_right = -1;
};

// From now on the pupil's attention is on width cells of row from column (0-based), with
// nothing going with it.
void attention_set(AttentionKind kind, int row, int column, int width);
// What goes with the attention as it now stands: the cells top..bottom, left..right.
void attention_also(int top, int left, int bottom, int right);
// What names the screen as it now stands, said before the attention: the cells top..bottom,
// left..right. A screen drawn whole gives it after it has said where the attention is.
void attention_heading(int top, int left, int bottom, int right);
// Nothing in particular holds it.
void attention_clear();
// What holds it now.
Attention attention_now();
// Back to what attention_now once gave, as a screen put back as it was (a help page closed).
void attention_put_back(const Attention& attention);
// Goes up by one at every change above, so that a backend can tell that it moved although it
// may have moved back to the same cells.
unsigned attention_changes();
