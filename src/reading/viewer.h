// The Guide and Lesson page viewer.
#pragma once

constexpr int guide_document = 1;
constexpr int lesson_document = 2;

// Runs the viewer of a document (guide_document or lesson_document) until the pupil leaves;
// the backdrop is redrawn on the way out.
void view_pages(int document);
int document_page_count(int document);
// The fixed parts: frame, the Lesson's header and separator, title and page boxes.
void draw_viewer_frame(int document);
// The text lines of one page (1-based).
void draw_page(int document, int page);
// One store line on one row: always 62 cells, so a short line blanks what was there.
void draw_text_line(int row, const char* line, int attribute);
