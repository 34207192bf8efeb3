#include "morvale/converter_run.h"
