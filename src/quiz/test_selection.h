// Choosing a test: the subject, then the length.
#pragma once

int select_test();
