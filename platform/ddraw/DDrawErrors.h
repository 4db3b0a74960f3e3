// Result codes of the DirectDraw stand-in with their Windows values.
#pragma once

#include "platform/win32/ResultCodes.h"

// Facility 0x876, severity error.
#define MAKE_DDHRESULT(theCode) (static_cast<HRESULT>(0x88760000u | static_cast<uint32_t>(theCode)))

// DD_OK is the same value as S_OK, so a result can be tested against either name, or with
// SUCCEEDED, with the same outcome.
inline constexpr HRESULT DD_OK = S_OK;
// DD_FALSE is S_FALSE, which is a success code: FAILED is false for it. A caller that needs to
// tell it apart from DD_OK must compare the result exactly rather than only test for failure.
inline constexpr HRESULT DD_FALSE = S_FALSE;

// DDERR_GENERIC is reported as DSERR_GENERIC and DDERR_OUTOFMEMORY as E_OUTOFMEMORY.
#define OVRA_DDRAW_RESULTS(NAMED, ALIAS)                                                                     \
    NAMED(DDERR_ALREADYINITIALIZED, MAKE_DDHRESULT(5))                                                       \
    NAMED(DDERR_CANNOTATTACHSURFACE, MAKE_DDHRESULT(10))                                                     \
    NAMED(DDERR_CANNOTDETACHSURFACE, MAKE_DDHRESULT(20))                                                     \
    NAMED(DDERR_CURRENTLYNOTAVAIL, MAKE_DDHRESULT(40))                                                       \
    NAMED(DDERR_EXCEPTION, MAKE_DDHRESULT(55))                                                               \
    ALIAS(DDERR_GENERIC, E_FAIL)                                                                             \
    NAMED(DDERR_HEIGHTALIGN, MAKE_DDHRESULT(90))                                                             \
    NAMED(DDERR_INCOMPATIBLEPRIMARY, MAKE_DDHRESULT(95))                                                     \
    NAMED(DDERR_INVALIDCAPS, MAKE_DDHRESULT(100))                                                            \
    NAMED(DDERR_INVALIDCLIPLIST, MAKE_DDHRESULT(110))                                                        \
    NAMED(DDERR_INVALIDMODE, MAKE_DDHRESULT(120))                                                            \
    NAMED(DDERR_INVALIDOBJECT, MAKE_DDHRESULT(130))                                                          \
    NAMED(DDERR_INVALIDPARAMS, E_INVALIDARG)                                                                 \
    NAMED(DDERR_INVALIDPIXELFORMAT, MAKE_DDHRESULT(145))                                                     \
    NAMED(DDERR_INVALIDRECT, MAKE_DDHRESULT(150))                                                            \
    NAMED(DDERR_LOCKEDSURFACES, MAKE_DDHRESULT(160))                                                         \
    NAMED(DDERR_NO3D, MAKE_DDHRESULT(170))                                                                   \
    NAMED(DDERR_NOALPHAHW, MAKE_DDHRESULT(180))                                                              \
    NAMED(DDERR_NOCLIPLIST, MAKE_DDHRESULT(205))                                                             \
    NAMED(DDERR_NOCOLORCONVHW, MAKE_DDHRESULT(210))                                                          \
    NAMED(DDERR_NOCOOPERATIVELEVELSET, MAKE_DDHRESULT(212))                                                  \
    NAMED(DDERR_NOCOLORKEY, MAKE_DDHRESULT(215))                                                             \
    NAMED(DDERR_NOCOLORKEYHW, MAKE_DDHRESULT(220))                                                           \
    NAMED(DDERR_NODIRECTDRAWSUPPORT, MAKE_DDHRESULT(222))                                                    \
    NAMED(DDERR_NOEXCLUSIVEMODE, MAKE_DDHRESULT(225))                                                        \
    NAMED(DDERR_NOFLIPHW, MAKE_DDHRESULT(230))                                                               \
    NAMED(DDERR_NOGDI, MAKE_DDHRESULT(240))                                                                  \
    NAMED(DDERR_NOMIRRORHW, MAKE_DDHRESULT(250))                                                             \
    NAMED(DDERR_NOTFOUND, MAKE_DDHRESULT(255))                                                               \
    NAMED(DDERR_NOOVERLAYHW, MAKE_DDHRESULT(260))                                                            \
    NAMED(DDERR_OVERLAPPINGRECTS, MAKE_DDHRESULT(270))                                                       \
    NAMED(DDERR_NORASTEROPHW, MAKE_DDHRESULT(280))                                                           \
    NAMED(DDERR_NOROTATIONHW, MAKE_DDHRESULT(290))                                                           \
    NAMED(DDERR_NOSTRETCHHW, MAKE_DDHRESULT(310))                                                            \
    NAMED(DDERR_NOT4BITCOLOR, MAKE_DDHRESULT(316))                                                           \
    NAMED(DDERR_NOT4BITCOLORINDEX, MAKE_DDHRESULT(317))                                                      \
    NAMED(DDERR_NOT8BITCOLOR, MAKE_DDHRESULT(320))                                                           \
    NAMED(DDERR_NOTEXTUREHW, MAKE_DDHRESULT(330))                                                            \
    NAMED(DDERR_NOVSYNCHW, MAKE_DDHRESULT(335))                                                              \
    NAMED(DDERR_NOZBUFFERHW, MAKE_DDHRESULT(340))                                                            \
    NAMED(DDERR_NOZOVERLAYHW, MAKE_DDHRESULT(350))                                                           \
    NAMED(DDERR_OUTOFCAPS, MAKE_DDHRESULT(360))                                                              \
    ALIAS(DDERR_OUTOFMEMORY, E_OUTOFMEMORY)                                                                  \
    NAMED(DDERR_OUTOFVIDEOMEMORY, MAKE_DDHRESULT(380))                                                       \
    NAMED(DDERR_OVERLAYCANTCLIP, MAKE_DDHRESULT(382))                                                        \
    NAMED(DDERR_OVERLAYCOLORKEYONLYONEACTIVE, MAKE_DDHRESULT(384))                                           \
    NAMED(DDERR_PALETTEBUSY, MAKE_DDHRESULT(387))                                                            \
    NAMED(DDERR_COLORKEYNOTSET, MAKE_DDHRESULT(400))                                                         \
    NAMED(DDERR_SURFACEALREADYATTACHED, MAKE_DDHRESULT(410))                                                 \
    NAMED(DDERR_SURFACEALREADYDEPENDENT, MAKE_DDHRESULT(420))                                                \
    NAMED(DDERR_SURFACEBUSY, MAKE_DDHRESULT(430))                                                            \
    NAMED(DDERR_CANTLOCKSURFACE, MAKE_DDHRESULT(435))                                                        \
    NAMED(DDERR_SURFACEISOBSCURED, MAKE_DDHRESULT(440))                                                      \
    NAMED(DDERR_SURFACELOST, MAKE_DDHRESULT(450))                                                            \
    NAMED(DDERR_SURFACENOTATTACHED, MAKE_DDHRESULT(460))                                                     \
    NAMED(DDERR_TOOBIGHEIGHT, MAKE_DDHRESULT(470))                                                           \
    NAMED(DDERR_TOOBIGSIZE, MAKE_DDHRESULT(480))                                                             \
    NAMED(DDERR_TOOBIGWIDTH, MAKE_DDHRESULT(490))                                                            \
    NAMED(DDERR_UNSUPPORTED, E_NOTIMPL)                                                                      \
    NAMED(DDERR_UNSUPPORTEDFORMAT, MAKE_DDHRESULT(510))                                                      \
    NAMED(DDERR_UNSUPPORTEDMASK, MAKE_DDHRESULT(520))                                                        \
    NAMED(DDERR_INVALIDSTREAM, MAKE_DDHRESULT(521))                                                          \
    NAMED(DDERR_VERTICALBLANKINPROGRESS, MAKE_DDHRESULT(537))                                                \
    NAMED(DDERR_WASSTILLDRAWING, MAKE_DDHRESULT(540))                                                        \
    NAMED(DDERR_DDSCAPSCOMPLEXREQUIRED, MAKE_DDHRESULT(542))                                                 \
    NAMED(DDERR_XALIGN, MAKE_DDHRESULT(560))                                                                 \
    NAMED(DDERR_INVALIDDIRECTDRAWGUID, MAKE_DDHRESULT(561))                                                  \
    NAMED(DDERR_DIRECTDRAWALREADYCREATED, MAKE_DDHRESULT(562))                                               \
    NAMED(DDERR_NODIRECTDRAWHW, MAKE_DDHRESULT(563))                                                         \
    NAMED(DDERR_PRIMARYSURFACEALREADYEXISTS, MAKE_DDHRESULT(564))                                            \
    NAMED(DDERR_NOEMULATION, MAKE_DDHRESULT(565))                                                            \
    NAMED(DDERR_REGIONTOOSMALL, MAKE_DDHRESULT(566))                                                         \
    NAMED(DDERR_CLIPPERISUSINGHWND, MAKE_DDHRESULT(567))                                                     \
    NAMED(DDERR_NOCLIPPERATTACHED, MAKE_DDHRESULT(568))                                                      \
    NAMED(DDERR_NOHWND, MAKE_DDHRESULT(569))                                                                 \
    NAMED(DDERR_HWNDSUBCLASSED, MAKE_DDHRESULT(570))                                                         \
    NAMED(DDERR_HWNDALREADYSET, MAKE_DDHRESULT(571))                                                         \
    NAMED(DDERR_NOPALETTEATTACHED, MAKE_DDHRESULT(572))                                                      \
    NAMED(DDERR_NOPALETTEHW, MAKE_DDHRESULT(573))                                                            \
    NAMED(DDERR_BLTFASTCANTCLIP, MAKE_DDHRESULT(574))                                                        \
    NAMED(DDERR_NOBLTHW, MAKE_DDHRESULT(575))                                                                \
    NAMED(DDERR_NODDROPSHW, MAKE_DDHRESULT(576))                                                             \
    NAMED(DDERR_OVERLAYNOTVISIBLE, MAKE_DDHRESULT(577))                                                      \
    NAMED(DDERR_NOOVERLAYDEST, MAKE_DDHRESULT(578))                                                          \
    NAMED(DDERR_INVALIDPOSITION, MAKE_DDHRESULT(579))                                                        \
    NAMED(DDERR_NOTAOVERLAYSURFACE, MAKE_DDHRESULT(580))                                                     \
    NAMED(DDERR_EXCLUSIVEMODEALREADYSET, MAKE_DDHRESULT(581))                                                \
    NAMED(DDERR_NOTFLIPPABLE, MAKE_DDHRESULT(582))                                                           \
    NAMED(DDERR_CANTDUPLICATE, MAKE_DDHRESULT(583))                                                          \
    NAMED(DDERR_NOTLOCKED, MAKE_DDHRESULT(584))                                                              \
    NAMED(DDERR_CANTCREATEDC, MAKE_DDHRESULT(585))                                                           \
    NAMED(DDERR_NODC, MAKE_DDHRESULT(586))                                                                   \
    NAMED(DDERR_WRONGMODE, MAKE_DDHRESULT(587))                                                              \
    NAMED(DDERR_IMPLICITLYCREATED, MAKE_DDHRESULT(588))                                                      \
    NAMED(DDERR_NOTPALETTIZED, MAKE_DDHRESULT(589))                                                          \
    NAMED(DDERR_UNSUPPORTEDMODE, MAKE_DDHRESULT(590))                                                        \
    NAMED(DDERR_NOMIPMAPHW, MAKE_DDHRESULT(591))                                                             \
    NAMED(DDERR_INVALIDSURFACETYPE, MAKE_DDHRESULT(592))                                                     \
    NAMED(DDERR_NOOPTIMIZEHW, MAKE_DDHRESULT(600))                                                           \
    NAMED(DDERR_NOTLOADED, MAKE_DDHRESULT(601))                                                              \
    NAMED(DDERR_NOFOCUSWINDOW, MAKE_DDHRESULT(602))                                                          \
    NAMED(DDERR_NOTONMIPMAPSUBLEVEL, MAKE_DDHRESULT(603))                                                    \
    NAMED(DDERR_DCALREADYCREATED, MAKE_DDHRESULT(620))                                                       \
    NAMED(DDERR_NONONLOCALVIDMEM, MAKE_DDHRESULT(630))                                                       \
    NAMED(DDERR_CANTPAGELOCK, MAKE_DDHRESULT(640))                                                           \
    NAMED(DDERR_CANTPAGEUNLOCK, MAKE_DDHRESULT(660))                                                         \
    NAMED(DDERR_NOTPAGELOCKED, MAKE_DDHRESULT(680))                                                          \
    NAMED(DDERR_MOREDATA, MAKE_DDHRESULT(690))                                                               \
    NAMED(DDERR_VIDEONOTACTIVE, MAKE_DDHRESULT(695))                                                         \
    NAMED(DDERR_NOTINITIALIZED, CO_E_NOTINITIALIZED)

// Every entry of the list is expanded through OVRA_DECLARE_RESULT, NAMED and ALIAS alike, so both
// kinds end up with the name and value given. The list takes two macros so that an expansion can
// treat the ALIAS entries, whose values are generic COM codes, apart from the NAMED ones. Each
// MAKE_DDHRESULT entry ORs its code into the low bits of 0x88760000. For example,
// DDERR_INVALIDMODE is 120, which is 0x78, giving 0x88760078. The top bit is set, so FAILED holds
// for it. Several NAMED entries also reuse generic codes: DDERR_INVALIDPARAMS is E_INVALIDARG,
// DDERR_UNSUPPORTED is E_NOTIMPL and DDERR_NOTINITIALIZED is CO_E_NOTINITIALIZED. A returned value
// cannot tell these apart from the COM code of the same value.
OVRA_DDRAW_RESULTS(OVRA_DECLARE_RESULT, OVRA_DECLARE_RESULT)
