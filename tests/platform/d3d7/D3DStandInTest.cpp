/*
 * Checks the Direct3D side of the platform layer through the D3DTest fixture, which supplies
 * mDraw, mDevice, Open, MakeTarget and MakeTexture. The tests cover choosing a device driver by
 * name, the recording device, palettes, and interface queries. The recording device logs each
 * call, forwards it, and can fail one named call once. Palettes keep their entries and attach only
 * to palettised surfaces. A DirectDraw object made after RegisterDDrawModule(false) refuses
 * IID_IDirect3D7. The driver tests call Open again after SetD3DDriver to get a device of the newly
 * chosen kind.
 */
#include "D3DFixture.h"

#include "platform/d3d7/D3DRecordingDevice.h"

using namespace d3dtest;

namespace
{
class StandInTest : public D3DTest
{
};

TEST_F(StandInTest, DriversAreChosenByNameAndAnUnknownNameChangesNothing)
{
    EXPECT_EQ(platform::GetD3DDriver(), "software");
    // An unknown name is refused with false, and the next check shows the software driver is still
    // selected.
    EXPECT_FALSE(platform::SetD3DDriver("hardware"));
    EXPECT_EQ(platform::GetD3DDriver(), "software");
    auto aTarget = MakeTarget(4, 4, X8R8G8B8);
    Open(aTarget.get());
    // The software driver's device is not a D3DRecordingDevice; after the switch to "recording", a
    // fresh Open yields one.
    EXPECT_EQ(dynamic_cast<platform::D3DRecordingDevice*>(mDevice.get()), nullptr);
    EXPECT_TRUE(platform::SetD3DDriver("recording"));
    Open(aTarget.get());
    EXPECT_NE(dynamic_cast<platform::D3DRecordingDevice*>(mDevice.get()), nullptr);
}

TEST_F(StandInTest, TheRecordingDeviceLogsForwardsAndFailsTheNamedCallOnce)
{
    ASSERT_TRUE(platform::SetD3DDriver("recording"));
    auto aTarget = MakeTarget(4, 4, X8R8G8B8);
    auto aTexture = MakeTexture(2, 2, A8R8G8B8);
    Open(aTarget.get());
    // GetLastRecordingDevice returns the device the latest Open made, which is the same object as
    // mDevice.
    platform::D3DRecordingDevice* aRecorder = platform::GetLastRecordingDevice();
    ASSERT_EQ(aRecorder, mDevice.get());
    // FailNext refuses "Present" with false; the SetTexture failure armed next fires on the first
    // SetTexture only.
    EXPECT_FALSE(aRecorder->FailNext("Present", DDERR_GENERIC));
    ASSERT_TRUE(aRecorder->FailNext("SetTexture", DDERR_SURFACELOST));

    EXPECT_EQ(mDevice->SetTexture(0, aTexture.get()), DDERR_SURFACELOST);
    // The second SetTexture succeeds because the armed failure was used up by the first.
    EXPECT_EQ(mDevice->SetTexture(0, aTexture.get()), D3D_OK);
    EXPECT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderTarget(aTarget.get(), 0), D3D_OK);
    EXPECT_EQ(mDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR), D3D_OK);
    std::vector<D3DTLVERTEX> aQuad = Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFF0000);
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, aQuad.data(), 4, 0), D3D_OK);

    // The first two entries are logged before the test's own calls, so they come from Open. In the
    // log, surface#1 names the texture and surface#2 the target. The failed SetTexture is logged
    // like every other call.
    const std::vector<std::string> anExpected = {
        "SetRenderState(CULLMODE, 1)",
        "BeginScene()",
        "SetTexture(0, surface#1)",
        "SetTexture(0, surface#1)",
        "SetTexture(0, null)",
        "SetRenderTarget(surface#2, 0)",
        "SetTextureStageState(0, MINFILTER, 2)",
        "DrawPrimitive(TRIANGLESTRIP, 000001c4, 4, 0)",
    };
    EXPECT_EQ(aRecorder->Texts(), anExpected);
    // Entry 2 is the failed SetTexture, and its mResult keeps the injected error.
    EXPECT_EQ(aRecorder->Calls()[2].mResult, DDERR_SURFACELOST);
    // The logged DrawPrimitive keeps its four vertices; vertex 3 is the corner at sx 3.5.
    ASSERT_EQ(aRecorder->Calls().back().mVertices.size(), 4u);
    EXPECT_EQ(aRecorder->Calls().back().mVertices[3].sx, 3.5f);
    // Forwarded: the software device drew the quad (filters are mixed only for textures).
    EXPECT_EQ(ReadPixels(aTarget.get())[5], 0xFF0000u);
}

TEST_F(StandInTest, PalettesHoldTheirEntriesAndAttachOnlyToPalettisedSurfaces)
{
    PALETTEENTRY anEntries[256] = {};
    anEntries[255] = {1, 2, 3, 4};
    IDirectDrawPalette* aPalette = nullptr;
    // CreatePalette with DDPCAPS_8BIT returns DDERR_UNSUPPORTED and leaves aPalette null.
    EXPECT_EQ(mDraw->CreatePalette(DDPCAPS_8BIT, anEntries, &aPalette, nullptr), DDERR_UNSUPPORTED);
    EXPECT_EQ(aPalette, nullptr);
    // The injected failure hits only the next CreatePalette; the identical repeat succeeds.
    ASSERT_TRUE(platform::InjectDDrawFailure("CreatePalette", DDERR_OUTOFMEMORY));
    EXPECT_EQ(mDraw->CreatePalette(0x444, anEntries, &aPalette, nullptr), DDERR_OUTOFMEMORY);
    ASSERT_EQ(mDraw->CreatePalette(0x444, anEntries, &aPalette, nullptr), DD_OK);
    Ref<IDirectDrawPalette> aHeld(aPalette);

    PALETTEENTRY aRead[2] = {};
    // Start 254 with count 2 reads entries 254 and 255, so aRead[1] holds {1, 2, 3, 4}.
    ASSERT_EQ(aPalette->GetEntries(0, 254, 2, aRead), DD_OK);
    EXPECT_EQ(aRead[1].peBlue, 3);
    EXPECT_EQ(aRead[1].peFlags, 4);
    // Start 255 with count 2 runs past entry 255 and is refused.
    EXPECT_EQ(aPalette->GetEntries(0, 255, 2, aRead), DDERR_INVALIDPARAMS);
    // InjectDDrawFailure also reaches palette methods by name.
    ASSERT_TRUE(platform::InjectDDrawFailure("GetEntries", DDERR_GENERIC));
    EXPECT_EQ(aPalette->GetEntries(0, 0, 1, aRead), DDERR_GENERIC);

    auto aRgb = MakeTexture(2, 2, A8R8G8B8);
    EXPECT_EQ(aRgb->SetPalette(aPalette), DDERR_NOTPALETTIZED);
    auto anIndexed = MakeTexture(2, 2, platform::D3DTextureFormat(platform::D3D_TEXTURE_PALETTE8));
    LPDIRECTDRAWPALETTE anAttached = nullptr;
    EXPECT_EQ(anIndexed->GetPalette(&anAttached), DDERR_NOPALETTEATTACHED);
    ASSERT_EQ(anIndexed->SetPalette(aPalette), DD_OK);
    ASSERT_EQ(anIndexed->GetPalette(&anAttached), DD_OK);
    EXPECT_EQ(anAttached, aPalette);
    // GetPalette hands out a reference; releasing it here leaves only aHeld's reference.
    anAttached->Release();
}

TEST_F(StandInTest, OnlyAVersionSevenObjectHandsOutDirect3D)
{
    IDirectDraw* aDraw = nullptr;
    // With the module registered by RegisterDDrawModule(false), the object from DirectDrawCreate
    // refuses IID_IDirect3D7 and leaves anObject null.
    platform::RegisterDDrawModule(false);
    ASSERT_EQ(DirectDrawCreate(nullptr, &aDraw, nullptr), DD_OK);
    Ref<IDirectDraw> aHeld(aDraw);
    void* anObject = nullptr;
    EXPECT_EQ(aDraw->QueryInterface(IID_IDirect3D7, &anObject), E_NOINTERFACE);
    EXPECT_EQ(anObject, nullptr);
}
} // namespace
