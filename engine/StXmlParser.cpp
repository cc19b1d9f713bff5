/*
 * Adds no rules of its own to the inherited tokenizer.
 */
#include "engine/StXmlParser.h"

TStXmlParser::TStXmlParser() = default;
