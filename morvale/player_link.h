#pragma once

void play_file();
