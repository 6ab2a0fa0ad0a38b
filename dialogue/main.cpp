#include "dialogue/dialogue.h"

int main() { dialogue::run_dialogue(); }
