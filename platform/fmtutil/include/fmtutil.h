// Format utilities: the standard table of the 256 colour numbers that
// drawing exchange files use (group 62 and the colour words of drawings).
#pragma once

// Fills three arrays of 256 bytes with the red, green and blue of colour
// numbers 0 to 255 (0, "by block", reads as black).
void CreateDefaultColors(unsigned char* red, unsigned char* green, unsigned char* blue);
