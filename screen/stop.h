// The one orderly way out of the program.
#pragma once

// A plain screen, the cursor shown, the pointer hidden, exit code 0.
[[noreturn]] void StopProgram();
