#pragma once
// One converter run of a cut job, moving the progress bar.
