// The Guide and Lesson page viewer.
#pragma once

constexpr int guide_document = 1;
constexpr int lesson_document = 2;

// Runs the viewer of a document (guide_document or lesson_document) until the pupil leaves;
// the backdrop is redrawn on the way out.
void view_pages(int document);
