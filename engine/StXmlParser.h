// The tokenizer for the program's own XML-like texts: the plain engine, without comment or skip
// rules.
#pragma once

#include "engine/StSgmlParser.h"

class TStXmlParser : public TStSgmlParser {
public:
    TStXmlParser();
};
