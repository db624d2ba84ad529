#pragma once
// The document of the single-document application. It holds no data: the view is the program.

#include "platform/Types.h"

class CTavorinDoc {
public:
    CTavorinDoc() = default;
    virtual ~CTavorinDoc() = default;
    virtual BOOL OnNewDocument() { return TRUE; }
};
