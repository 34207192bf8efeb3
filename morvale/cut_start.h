#pragma once

// START CUT: checks the inputs in order and starts the job of the mode.
void start_cut();
