#pragma once

namespace rt {

// Dispatches the window messages already waiting for the calling thread and
// returns; never waits for new ones. Does nothing where no application runs.
void process_pending_messages();

} // namespace rt
