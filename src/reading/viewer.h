// The Guide and Lesson page viewer.
#pragma once

// The two documents; 3 + the value is the document's title in title_table.
enum Document {
    guide_document = 1,
    lesson_document = 2,
};

// "GUIDE" or "LEÇON".
const char* document_title(Document document);

// Runs the viewer of a document until the pupil leaves; the backdrop is redrawn on the way out.
void view_pages(Document document);
