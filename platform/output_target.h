// Where saved or printed text may not go: a terminal. Text written there would land on the user's screen
// behind the front end's back, and be lost among what the front end draws. Both the text files of T and the
// printer's device and file lead here.
#pragma once

// Closes fd and says so where it leads to a terminal; leaves it open otherwise.
bool RefusedAsOutput(int fd);
