#include "morvale/player_link.h"

// The preview player link fills this in.
void play_file() {}
