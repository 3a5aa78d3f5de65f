#pragma once

class QLineEdit;

// Typed letters a to z become capitals as they are typed, as call signs are
// written; every other character stays.
void KeepUpperCase(QLineEdit* edit);
