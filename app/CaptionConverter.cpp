#include "app/CaptionConverter.h"

int CaptionConverterMain() { return 0; }
