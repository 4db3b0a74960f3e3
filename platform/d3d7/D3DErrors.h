// Result codes of the Direct3D 7 stand-in with their Windows values. They share the
// DirectDraw facility.
#pragma once

#include "platform/ddraw/DDrawErrors.h"

// D3D_OK takes DD_OK's value, so a result from either interface compares equal to both success
// constants, and code that tests one of them needs no separate case for the other. As an inline
// constexpr variable it has one definition shared by every translation unit that includes this
// header, so it can appear in constant expressions and switch labels.
inline constexpr HRESULT D3D_OK = DD_OK;

// The list is an X-macro: each entry calls the caller's NAMED with a result's name and its value,
// built by MAKE_DDHRESULT from a code number, so one list can be expanded into whatever form a
// caller needs without repeating a name or a number. The codes fall into two runs, one from 700
// and one from 2048, with gaps between some neighbours. Nothing may derive a value from an entry's
// position or walk a numeric range to list the names. A new result needs its own number, because
// reusing one would give two names the same value.
#define OVRA_D3D_RESULTS(NAMED, ALIAS)                                                                       \
    NAMED(D3DERR_BADMAJORVERSION, MAKE_DDHRESULT(700))                                                       \
    NAMED(D3DERR_BADMINORVERSION, MAKE_DDHRESULT(701))                                                       \
    NAMED(D3DERR_INVALID_DEVICE, MAKE_DDHRESULT(705))                                                        \
    NAMED(D3DERR_INITFAILED, MAKE_DDHRESULT(706))                                                            \
    NAMED(D3DERR_DEVICEAGGREGATED, MAKE_DDHRESULT(707))                                                      \
    NAMED(D3DERR_EXECUTE_CREATE_FAILED, MAKE_DDHRESULT(710))                                                 \
    NAMED(D3DERR_EXECUTE_DESTROY_FAILED, MAKE_DDHRESULT(711))                                                \
    NAMED(D3DERR_EXECUTE_LOCK_FAILED, MAKE_DDHRESULT(712))                                                   \
    NAMED(D3DERR_EXECUTE_UNLOCK_FAILED, MAKE_DDHRESULT(713))                                                 \
    NAMED(D3DERR_EXECUTE_LOCKED, MAKE_DDHRESULT(714))                                                        \
    NAMED(D3DERR_EXECUTE_NOT_LOCKED, MAKE_DDHRESULT(715))                                                    \
    NAMED(D3DERR_EXECUTE_FAILED, MAKE_DDHRESULT(716))                                                        \
    NAMED(D3DERR_EXECUTE_CLIPPED_FAILED, MAKE_DDHRESULT(717))                                                \
    NAMED(D3DERR_TEXTURE_NO_SUPPORT, MAKE_DDHRESULT(720))                                                    \
    NAMED(D3DERR_TEXTURE_CREATE_FAILED, MAKE_DDHRESULT(721))                                                 \
    NAMED(D3DERR_TEXTURE_DESTROY_FAILED, MAKE_DDHRESULT(722))                                                \
    NAMED(D3DERR_TEXTURE_LOCK_FAILED, MAKE_DDHRESULT(723))                                                   \
    NAMED(D3DERR_TEXTURE_UNLOCK_FAILED, MAKE_DDHRESULT(724))                                                 \
    NAMED(D3DERR_TEXTURE_LOAD_FAILED, MAKE_DDHRESULT(725))                                                   \
    NAMED(D3DERR_TEXTURE_SWAP_FAILED, MAKE_DDHRESULT(726))                                                   \
    NAMED(D3DERR_TEXTURE_LOCKED, MAKE_DDHRESULT(727))                                                        \
    NAMED(D3DERR_TEXTURE_NOT_LOCKED, MAKE_DDHRESULT(728))                                                    \
    NAMED(D3DERR_TEXTURE_GETSURF_FAILED, MAKE_DDHRESULT(729))                                                \
    NAMED(D3DERR_MATRIX_CREATE_FAILED, MAKE_DDHRESULT(730))                                                  \
    NAMED(D3DERR_MATRIX_DESTROY_FAILED, MAKE_DDHRESULT(731))                                                 \
    NAMED(D3DERR_MATRIX_SETDATA_FAILED, MAKE_DDHRESULT(732))                                                 \
    NAMED(D3DERR_MATRIX_GETDATA_FAILED, MAKE_DDHRESULT(733))                                                 \
    NAMED(D3DERR_SETVIEWPORTDATA_FAILED, MAKE_DDHRESULT(734))                                                \
    NAMED(D3DERR_INVALIDCURRENTVIEWPORT, MAKE_DDHRESULT(735))                                                \
    NAMED(D3DERR_INVALIDPRIMITIVETYPE, MAKE_DDHRESULT(736))                                                  \
    NAMED(D3DERR_INVALIDVERTEXTYPE, MAKE_DDHRESULT(737))                                                     \
    NAMED(D3DERR_TEXTURE_BADSIZE, MAKE_DDHRESULT(738))                                                       \
    NAMED(D3DERR_INVALIDRAMPTEXTURE, MAKE_DDHRESULT(739))                                                    \
    NAMED(D3DERR_MATERIAL_CREATE_FAILED, MAKE_DDHRESULT(740))                                                \
    NAMED(D3DERR_MATERIAL_DESTROY_FAILED, MAKE_DDHRESULT(741))                                               \
    NAMED(D3DERR_MATERIAL_SETDATA_FAILED, MAKE_DDHRESULT(742))                                               \
    NAMED(D3DERR_MATERIAL_GETDATA_FAILED, MAKE_DDHRESULT(743))                                               \
    NAMED(D3DERR_INVALIDPALETTE, MAKE_DDHRESULT(744))                                                        \
    NAMED(D3DERR_ZBUFF_NEEDS_SYSTEMMEMORY, MAKE_DDHRESULT(745))                                              \
    NAMED(D3DERR_ZBUFF_NEEDS_VIDEOMEMORY, MAKE_DDHRESULT(746))                                               \
    NAMED(D3DERR_SURFACENOTINVIDMEM, MAKE_DDHRESULT(747))                                                    \
    NAMED(D3DERR_LIGHT_SET_FAILED, MAKE_DDHRESULT(750))                                                      \
    NAMED(D3DERR_LIGHTHASVIEWPORT, MAKE_DDHRESULT(751))                                                      \
    NAMED(D3DERR_LIGHTNOTINTHISVIEWPORT, MAKE_DDHRESULT(752))                                                \
    NAMED(D3DERR_SCENE_IN_SCENE, MAKE_DDHRESULT(760))                                                        \
    NAMED(D3DERR_SCENE_NOT_IN_SCENE, MAKE_DDHRESULT(761))                                                    \
    NAMED(D3DERR_SCENE_BEGIN_FAILED, MAKE_DDHRESULT(762))                                                    \
    NAMED(D3DERR_SCENE_END_FAILED, MAKE_DDHRESULT(763))                                                      \
    NAMED(D3DERR_INBEGIN, MAKE_DDHRESULT(770))                                                               \
    NAMED(D3DERR_NOTINBEGIN, MAKE_DDHRESULT(771))                                                            \
    NAMED(D3DERR_NOVIEWPORTS, MAKE_DDHRESULT(772))                                                           \
    NAMED(D3DERR_VIEWPORTDATANOTSET, MAKE_DDHRESULT(773))                                                    \
    NAMED(D3DERR_VIEWPORTHASNODEVICE, MAKE_DDHRESULT(774))                                                   \
    NAMED(D3DERR_NOCURRENTVIEWPORT, MAKE_DDHRESULT(775))                                                     \
    NAMED(D3DERR_INVALIDVERTEXFORMAT, MAKE_DDHRESULT(2048))                                                  \
    NAMED(D3DERR_COLORKEYATTACHED, MAKE_DDHRESULT(2050))                                                     \
    NAMED(D3DERR_VERTEXBUFFEROPTIMIZED, MAKE_DDHRESULT(2060))                                                \
    NAMED(D3DERR_VBUF_CREATE_FAILED, MAKE_DDHRESULT(2061))                                                   \
    NAMED(D3DERR_VERTEXBUFFERLOCKED, MAKE_DDHRESULT(2062))                                                   \
    NAMED(D3DERR_ZBUFFER_NOTPRESENT, MAKE_DDHRESULT(2070))                                                   \
    NAMED(D3DERR_STENCILBUFFER_NOTPRESENT, MAKE_DDHRESULT(2071))                                             \
    NAMED(D3DERR_WRONGTEXTUREFORMAT, MAKE_DDHRESULT(2072))                                                   \
    NAMED(D3DERR_UNSUPPORTEDCOLOROPERATION, MAKE_DDHRESULT(2073))                                            \
    NAMED(D3DERR_UNSUPPORTEDCOLORARG, MAKE_DDHRESULT(2074))                                                  \
    NAMED(D3DERR_UNSUPPORTEDALPHAOPERATION, MAKE_DDHRESULT(2075))                                            \
    NAMED(D3DERR_UNSUPPORTEDALPHAARG, MAKE_DDHRESULT(2076))                                                  \
    NAMED(D3DERR_TOOMANYOPERATIONS, MAKE_DDHRESULT(2077))                                                    \
    NAMED(D3DERR_CONFLICTINGTEXTUREFILTER, MAKE_DDHRESULT(2078))                                             \
    NAMED(D3DERR_UNSUPPORTEDFACTORVALUE, MAKE_DDHRESULT(2079))                                               \
    NAMED(D3DERR_CONFLICTINGRENDERSTATE, MAKE_DDHRESULT(2081))

OVRA_D3D_RESULTS(OVRA_DECLARE_RESULT, OVRA_DECLARE_RESULT)
