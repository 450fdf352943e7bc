// The enumerations and ranged types of the library's drawing descriptions, shared by the painting
// routines and the drawing objects. Their values live in namespace flx (flx::bvRaised, flx::sfGradient),
// because other libraries of the system use some of the same names (bvNone of the framework's bevels,
// sfNone of the shell folders); form resources name them as they are ("bvRaised").
#pragma once

#include <cstdint>

#include "framework/classes/TypeInfo.h"

namespace flx {

OSTWICK_ENUM(TFlxBevelStyle, bvNone, bvLowered, bvRaised, bvFrameLowered, bvFrameRaised, bvNormal, bvShadow)
OSTWICK_ENUM(TFlxBevelMode, bmCustom, bmStandard, bmEdge)
OSTWICK_ENUM(TFlxBorderStyle, lsNone, lsSingle, lsLowered, lsRaised, lsRaisedspb, lsLoweredspb, lsRaisedExt,
             lsLoweredExt, lsFrameInset, lsFrameOffset, lsWindowBorder, lsSingleRaised, lsSingleLowered,
             lsDoubleRaised, lsDoubleLowered)
OSTWICK_ENUM(TFlxEdgeStyle, etRaisedInner, etRaisedOuter, etSunkenInner, etSunkenOuter, etBump, etEtched,
             etRaised, etSunken)
OSTWICK_ENUM(TFlxFrameSide, fsBottom, fsLeft, fsRight, fsTop)
using TFlxFrameSides = TSet<TFlxFrameSide>;
OSTWICK_ENUM(TFlxGradientStyle, gstHorizontal, gstVertical, gstSquare, gstElliptic, gstTopLeft, gstTopRight,
             gstBottomLeft, gstBottomRight)
OSTWICK_ENUM(TFlxTransparentMode, tpNone, tpRestoreBack, tpTransparentColor, tpRBTranspColor)
OSTWICK_ENUM(TFlxThreeDStyle, tdNone, tdSunken, tdRaised, tdSunkenShadow, tdRaisedShadow, tdPColorSunken,
             tdPColorRaised, tdShadow)
OSTWICK_ENUM(TFlxDisabledStyle, dsAuto, dsStandard, ds3d, dsNone)
OSTWICK_ENUM(TFlxAlignment, agTopLeft, agTopCenter, agTopRight, agCenterLeft, agCenter, agCenterRight,
             agBottomLeft, agBottomCenter, agBottomRight)
OSTWICK_ENUM(TFlxFillStyle, sfNone, sfBrushBitmap, sfBrush, sfBitmap, sfBitmapList, sfGradient)
OSTWICK_ENUM(TFlxTileMode, tmNone, tmCenter, tmStretch, tmTile)
OSTWICK_ENUM(TFlxFillOption, foFillInner, foQuickDraw, foGrUseBitmap)
using TFlxFillOptions = TSet<TFlxFillOption>;

}  // namespace flx

using flx::TFlxAlignment;
using flx::TFlxBevelMode;
using flx::TFlxBevelStyle;
using flx::TFlxBorderStyle;
using flx::TFlxDisabledStyle;
using flx::TFlxEdgeStyle;
using flx::TFlxFillOption;
using flx::TFlxFillOptions;
using flx::TFlxFillStyle;
using flx::TFlxFrameSide;
using flx::TFlxFrameSides;
using flx::TFlxGradientStyle;
using flx::TFlxThreeDStyle;
using flx::TFlxTileMode;
using flx::TFlxTransparentMode;

// Ranged integers (the ranges are for editing; setters do not check them).
using TFlxBevelWidth = std::uint8_t;   // 0..50
using TFlxBorderWidth = std::uint8_t;  // 0..255
using TFlxColorCount = std::uint8_t;   // 2..236
using TFlxAngle = std::uint16_t;       // 0..360
