#include "morvale/cut_jobs.h"

void segment_job() {}
void clip_job() {}
