// Placeholder until the parameter table lands.
#include "classes/config/params/ParamID.h"
