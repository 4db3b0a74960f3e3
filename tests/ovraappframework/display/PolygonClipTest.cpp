#include "ovraappframework/display/PolygonClip.h"

#include "platform/d3d7/D3DRecordingDevice.h"
#include "platform/d3d7/D3DStandIn.h"
#include "platform/ddraw/DDrawStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
D3DTLVERTEX V(float x, float y, uint32_t theColor = 0xFF0000FF, float u = 0.0f, float v = 0.0f)
{
    return D3DTLVERTEX{x, y, 0.0f, 1.0f, theColor, 0, u, v};
}

Ovra::VertexList List(std::initializer_list<D3DTLVERTEX> theVertices)
{
    Ovra::VertexList aList;
    for (const D3DTLVERTEX& aVertex : theVertices)
        aList.push_back(aVertex);
    return aList;
}

std::vector<std::pair<float, float>> Positions(const D3DTLVERTEX* theVertices, size_t theCount)
{
    std::vector<std::pair<float, float>> aPositions;
    for (size_t i = 0; i < theCount; i++)
        aPositions.emplace_back(theVertices[i].sx, theVertices[i].sy);
    return aPositions;
}

// A recording device on a small target, to see what DrawClippedPolygon sends.
class ClipDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::ResetDDrawStandIn();
        platform::RegisterDDrawModule(true);
        ASSERT_TRUE(platform::SetD3DDriver("recording"));
        ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&mDraw), IID_IDirectDraw7, nullptr),
                  DD_OK);
        DDSURFACEDESC2 aDesc = {};
        aDesc.dwSize = sizeof(aDesc);
        aDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        aDesc.dwWidth = 64;
        aDesc.dwHeight = 64;
        aDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        ASSERT_EQ(mDraw->CreateSurface(&aDesc, &mTarget, nullptr), DD_OK);
        ASSERT_EQ(mDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mDirect3D)), DD_OK);
        ASSERT_EQ(mDirect3D->CreateDevice(IID_IDirect3DHALDevice, mTarget, &mDevice), D3D_OK);
        mRecorder = platform::GetLastRecordingDevice();
        ASSERT_NE(mRecorder, nullptr);
        mDevice->BeginScene();
        mRecorder->ClearCalls();
    }

    void TearDown() override
    {
        for (IUnknown* anObject : std::initializer_list<IUnknown*>{mDevice, mDirect3D, mTarget, mDraw})
            if (anObject != nullptr)
                anObject->Release();
        platform::ResetDDrawStandIn();
    }

    IDirectDraw7* mDraw = nullptr;
    IDirectDrawSurface7* mTarget = nullptr;
    IDirect3D7* mDirect3D = nullptr;
    IDirect3DDevice7* mDevice = nullptr;
    platform::D3DRecordingDevice* mRecorder = nullptr;
};

TEST_F(ClipDrawTest, PolygonsAreClippedToTheRectangleBeforeTheyAreDrawn)
{
    typedef std::vector<std::pair<float, float>> Points;
    struct Case
    {
        const char* mName;
        Ovra::VertexList mPolygon;
        Points mSent; // empty: nothing drawn
    };
    const Ovra::TRectangle<int> aClip(10, 10, 20, 20); // 10 <= x < 30, 10 <= y < 30
    const Case CASES[] = {
        {"inside keeps vertices and order",
         List({V(12, 12), V(12, 20), V(20, 20), V(20, 12)}),
         {{12, 12}, {12, 20}, {20, 20}, {20, 12}}},
        {"outside draws nothing", List({V(40, 40), V(40, 50), V(50, 50), V(50, 40)}), {}},
        {"left and top edges stay",
         List({V(10, 10), V(10, 20), V(20, 20), V(20, 10)}),
         {{10, 10}, {10, 20}, {20, 20}, {20, 10}}},
        {"right and bottom edges are cut on the spot",
         List({V(20, 20), V(20, 30), V(30, 30), V(30, 20)}),
         {{20, 20}, {20, 30}, {30, 30}, {30, 20}}},
        {"a corner poking out loses its tip",
         List({V(20, 20), V(20, 40), V(40, 20)}),
         {{20, 20}, {20, 30}, {30, 30}, {30, 20}}},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        mRecorder->ClearCalls();
        Ovra::DrawClippedPolygon(mDevice, aClip, aCase.mPolygon);
        if (aCase.mSent.empty())
        {
            EXPECT_TRUE(mRecorder->Calls().empty());
            continue;
        }
        ASSERT_EQ(mRecorder->Calls().size(), 1u);
        const platform::D3DRecordingDevice::Call& aCall = mRecorder->Calls()[0];
        EXPECT_EQ(aCall.mType, D3DPT_TRIANGLEFAN);
        Points aSent = Positions(aCall.mVertices.data(), aCall.mVertices.size());
        // The corner case's point (30, 30) lies on both upper lines: it is cut to itself.
        if (std::string(aCase.mName) == "right and bottom edges are cut on the spot" ||
            std::string(aCase.mName) == "a corner poking out loses its tip")
        {
            std::sort(aSent.begin(), aSent.end());
            Points anExpected = aCase.mSent;
            std::sort(anExpected.begin(), anExpected.end());
            EXPECT_EQ(aSent, anExpected);
        }
        else
            EXPECT_EQ(aSent, aCase.mSent);
    }
}

TEST(PolygonClipTest, CutVerticesInterpolateColourChannelsTruncated)
{
    struct Case
    {
        const char* mName;
        uint32_t mStart;
        uint32_t mEnd;
        uint32_t mCut;
    };
    const Case CASES[] = {
        {"alpha 255 to 128 halfway", 0xFF0000FF, 0x800000FF, 0xBF0000FF},
        {"equal colours kept exactly", 0x7F10F0A1, 0x7F10F0A1, 0x7F10F0A1},
        {"falling channel truncates toward zero", 0x00FF0000, 0x00000001, 0x007F0000},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.mName);
        Ovra::VertexList anOut;
        Ovra::GreaterClipper::ClipEdge(0, 5.0f, V(0, 0, aCase.mStart), V(10, 0, aCase.mEnd), anOut);
        ASSERT_EQ(anOut.size(), 1);
        EXPECT_EQ(anOut[0].sx, 5.0f);
        EXPECT_EQ(anOut[0].color, aCase.mCut);
    }
}

TEST(PolygonClipTest, UnitTextureClippingCutsPositionsInProportion)
{
    Ovra::VertexList aTriangle = List({V(0, 0, 0xFFFFFFFF, 0.2f, 0.2f), V(10, 0, 0xFFFFFFFF, 0.8f, 0.2f),
                                       V(0, 10, 0xFFFFFFFF, 0.2f, 0.8f)});
    Ovra::ClipToUnitTexCoords(aTriangle);
    ASSERT_EQ(aTriangle.size(), 3);
    EXPECT_EQ(Positions(aTriangle.data(), 3),
              (std::vector<std::pair<float, float>>{{0, 0}, {10, 0}, {0, 10}}));

    // tu runs -0.5 .. 0.5 across x 0 .. 20: the left half goes.
    Ovra::VertexList aQuad = List({V(0, 0, 0xFFFFFFFF, -0.5f, 0.0f), V(0, 10, 0xFFFFFFFF, -0.5f, 0.5f),
                                   V(20, 10, 0xFFFFFFFF, 0.5f, 0.5f), V(20, 0, 0xFFFFFFFF, 0.5f, 0.0f)});
    Ovra::ClipToUnitTexCoords(aQuad);
    ASSERT_EQ(aQuad.size(), 4);
    for (int i = 0; i < aQuad.size(); i++)
    {
        EXPECT_GE(aQuad[i].sx, 10.0f);
        EXPECT_GE(aQuad[i].tu, 0.0f);
        EXPECT_FLOAT_EQ(aQuad[i].sx, 10.0f + aQuad[i].tu * 20.0f);
    }
}

TEST(PolygonClipTest, FewerThanTwoVerticesGiveNothing)
{
    Ovra::VertexList anOut;
    Ovra::LessClipper::ClipPolygon(0, 0.0f, List({V(5, 5)}), anOut);
    Ovra::LessClipper::ClipPolygon(0, 0.0f, Ovra::VertexList(), anOut);
    EXPECT_EQ(anOut.size(), 0);
    EXPECT_EQ(Ovra::GetTLVertexCoord(V(1, 2, 0, 3, 4), 5), 0.0f);
}

TEST(VertexListTest, TheHundredAndFirstVertexMovesToAHeapOfTwoHundred)
{
    Ovra::VertexList aList;
    for (int i = 0; i < 100; i++)
        aList.push_back(V(static_cast<float>(i), 0));
    EXPECT_TRUE(aList.IsInline());
    aList.push_back(V(100, 0));
    EXPECT_FALSE(aList.IsInline());
    EXPECT_EQ(aList.capacity(), 200);
    ASSERT_EQ(aList.size(), 101);
    for (int i = 0; i <= 100; i++)
        ASSERT_EQ(aList[i].sx, static_cast<float>(i));

    // Copies own their vertices: changing one leaves the other.
    Ovra::VertexList aCopy(aList);
    Ovra::VertexList anAssigned;
    anAssigned = aList;
    aList[100].sx = -1.0f;
    EXPECT_EQ(aCopy[100].sx, 100.0f);
    EXPECT_EQ(anAssigned[100].sx, 100.0f);
    EXPECT_NE(aCopy.data(), aList.data());
    aList.clear();
    EXPECT_EQ(aList.size(), 0);
    EXPECT_EQ(aList.capacity(), 200);
}
} // namespace
