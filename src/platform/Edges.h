#pragma once
// Three-dimensional edges and the focus rectangle, drawn in the desktop's system colours.

#include "platform/Gdi.h"

// Edge kinds: the outer and inner ring of an edge, raised or sunken.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;

// Which sides to draw; BF_ADJUST shrinks the rectangle by what was drawn.
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_ADJUST = 0x2000;

// Sunken rings are shadowed top and left, lit bottom and right; raised ones the other way.
BOOL DrawEdge(CDC* pDC, CRect* pRect, UINT nEdge, UINT nFlags);
// A dotted rectangle that inverts what lies under it, so drawing it twice removes it.
void DrawFocusRect(CDC* pDC, const CRect& rect);
