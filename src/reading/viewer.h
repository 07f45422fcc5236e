// The Guide and Lesson page viewer.
#pragma once

void view_pages(int document);
