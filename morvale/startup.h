#pragma once
// From the runtime's hand-over to the end of the process.

// Runs the program: starts the runtime, shows MainWindow and returns 0 when
// the last window is gone.
int start_routine(int& argc, char** argv);

void exit_routine();

// MainWindow events.
void on_main_window_created();
void on_main_window_destroyed();
