// A password edit: shows "*" for every character and gives its text only to its owner.
#pragma once

#include "ui/StEdit.h"

class TStPwdEdit : public TStEdit {
    Q_OBJECT
public:
    explicit TStPwdEdit(QWidget* parent = nullptr);
};
