// Constructors of expression values.
#include "platform/xbase/value.h"

namespace platform::xbase {

Value Value::of_text(std::string bytes)
{
    Value v;
    v.type = ValueType::Character;
    v.text = std::move(bytes);
    return v;
}

Value Value::of_number(double n)
{
    Value v;
    v.type = ValueType::Numeric;
    v.number = n;
    return v;
}

Value Value::of_date(double day_number)
{
    Value v;
    v.type = ValueType::Date;
    v.date = day_number;
    return v;
}

Value Value::empty_date_value()
{
    Value v;
    v.type = ValueType::Date;
    v.empty_date = true;
    return v;
}

Value Value::of_logical(bool b)
{
    Value v;
    v.type = ValueType::Logical;
    v.logical = b;
    return v;
}

} // namespace platform::xbase
