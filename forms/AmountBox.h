#pragma once

class QLineEdit;

namespace AmountBox {

// Makes the box an amount box: digits with one decimal point and at most two decimals (commas
// come from reformatting or with a pasted amount). A typed key that would break the rule is
// refused; a paste or a drop keeps the longest leading part of what it brings that the rule
// allows.
void setUp(QLineEdit *box);

} // namespace AmountBox
