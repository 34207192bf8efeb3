#include "morvale/segment_plan.h"

void segment_plan() {}
