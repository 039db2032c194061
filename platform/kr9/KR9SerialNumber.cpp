#include "platform/kr9/KR9SerialNumber.h"

// The simulated unit's identity.
int KR9SerialNumber::GetSerialNumber() { return 10734; }
std::string KR9SerialNumber::GetMacAddress() { return "00:0c:17:2a:9e:41"; }
