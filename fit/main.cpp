#include "fit/dialogue.h"

int main() { fit::run_dialogue(); }
