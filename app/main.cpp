/*
 * Runs the converter; its early return value becomes the exit status.
 */
#include "app/CaptionConverter.h"

int main() { return CaptionConverterMain(); }
