#include "dialogue/dialogue.h"

int main() { fit::run_dialogue(); }
