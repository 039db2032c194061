/*
 * Extends the integer descriptor with a precision read from the row's decimal information.
 */
#include "classes/config/params/DecimalDescriptor.h"

DecimalDescriptor::DecimalDescriptor(const ParamTableRow& r) : IntegerDescriptor(r) {}
DecimalDescriptor::~DecimalDescriptor() {}

int32_t DecimalDescriptor::GetPrecision() const { return row.decimalInfo->precision; }
