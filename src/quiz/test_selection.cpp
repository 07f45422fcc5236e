#include "quiz/test_selection.h"

int select_test() {
    return 0;
}
