// The tokenizer for web pages: "<!--" and "-->" switch the comment flag, and the tags inside a
// script block are passed over.
#pragma once

#include "engine/StSgmlParser.h"

class TStHtmlParser : public TStSgmlParser {
public:
    TStHtmlParser();
};
