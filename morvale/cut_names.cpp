#include "morvale/cut_names.h"
