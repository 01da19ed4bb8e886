// The exercise view: marking the words the exercise shows.
#pragma once

// The exercise view is active; off at every editor start.
extern bool ExerciseMode;
// Toggled by each inversion of all marks; chooses the F4 label.
extern bool InvertFlag;
