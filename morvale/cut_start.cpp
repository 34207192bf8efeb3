#include "morvale/cut_start.h"

void start_cut() {}
