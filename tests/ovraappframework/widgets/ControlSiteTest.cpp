// The control site's and the event sink's COM answers, on a widget without a control.
#include "WidgetTestSupport.h"

#include "ovraappframework/widgets/ControlSite.h"
#include "ovraappframework/widgets/FlashListener.h"
#include "ovraappframework/widgets/FlashSink.h"
#include "ovraappframework/widgets/FlashWidget.h"

#include <cstring>
#include <functional>
#include <map>

namespace ovratest
{
namespace
{
using Ovra::ControlSite;
using Ovra::FlashSink;
using Ovra::FlashWidget;

// Keeps its own log apart from the fixture's. Commands are logged as "Command(id) command|param".
class CommandLog : public Ovra::FlashListener
{
public:
    Log mLog;
    void FlashAnimationEnded(int theId) override { mLog.push_back(Fmt("Ended", {theId})); }
    void FlashCommand(int theId, const std::string& theCommand, const std::string& theParam) override
    {
        mLog.push_back(Fmt("Command", {theId}) + " " + theCommand + "|" + theParam);
    }
};

// Each test gets a flash widget with id 9 and the CommandLog listener, added to the manager at
// (30, 40), 20 x 10. No control is loaded, so the site answers without one.
class SiteTest : public WidgetTest
{
protected:
    CommandLog mListener;
    FlashWidget* mWidget = nullptr;

    void SetUp() override
    {
        mWidget = Make<FlashWidget>(9, &mListener);
        mManager.AddWidget(mWidget);
        mWidget->Resize(30, 40, 20, 10);
    }
};

// Every site method is called once through its lambda. NOT_OK holds the results other than S_OK,
// and any name not in it must give S_OK. The out parameters are set to sentinel values first, so
// the checks after the loop show which calls clear them and which leave them alone.
TEST_F(SiteTest, EveryMethodAnswersAsTabled)
{
    ControlSite* aSite = mWidget->mControlSite;
    // The client-site methods are called through this base pointer, because the site derives from
    // several COM interfaces.
    IOleClientSite* aClient = aSite;
    RECT aRect = {1, 2, 3, 4};
    BOOL aNoRedraw = 7;
    LRESULT aResult = 5;
    // A non-null sentinel, so that GetMoniker visibly sets it to null.
    IMoniker* aMoniker = reinterpret_cast<IMoniker*>(1);
    IOleContainer* aContainer = reinterpret_cast<IOleContainer*>(1);
    HDC aDC = nullptr;
    const std::pair<const char*, std::function<HRESULT()>> CASES[] = {
        {"GetWindow",
         [&]
         {
             HWND aWindow = nullptr;
             return aSite->GetWindow(&aWindow);
         }},
        {"ContextSensitiveHelp", [&] { return aSite->ContextSensitiveHelp(TRUE); }},
        {"CanInPlaceActivate", [&] { return aSite->CanInPlaceActivate(); }},
        {"OnInPlaceActivate", [&] { return aSite->OnInPlaceActivate(); }},
        {"OnUIActivate", [&] { return aSite->OnUIActivate(); }},
        {"Scroll",
         [&] {
             return aSite->Scroll(SIZE{1, 1});
         }},
        {"OnUIDeactivate", [&] { return aSite->OnUIDeactivate(FALSE); }},
        {"OnInPlaceDeactivate", [&] { return aSite->OnInPlaceDeactivate(); }},
        {"DiscardUndoState", [&] { return aSite->DiscardUndoState(); }},
        {"DeactivateAndUndo", [&] { return aSite->DeactivateAndUndo(); }},
        {"OnPosRectChange", [&] { return aSite->OnPosRectChange(&aRect); }},
        {"OnInPlaceActivateEx", [&] { return aSite->OnInPlaceActivateEx(&aNoRedraw, 0); }},
        {"OnInPlaceDeactivateEx", [&] { return aSite->OnInPlaceDeactivateEx(TRUE); }},
        {"RequestUIActivate", [&] { return aSite->RequestUIActivate(); }},
        {"CanWindowlessActivate", [&] { return aSite->CanWindowlessActivate(); }},
        {"GetCapture", [&] { return aSite->GetCapture(); }},
        {"SetCapture", [&] { return aSite->SetCapture(TRUE); }},
        {"GetFocus", [&] { return aSite->GetFocus(); }},
        {"SetFocus", [&] { return aSite->SetFocus(TRUE); }},
        {"GetDC", [&] { return aSite->GetDC(nullptr, 0, &aDC); }},
        {"ReleaseDC", [&] { return aSite->ReleaseDC(nullptr); }},
        {"ScrollRect", [&] { return aSite->ScrollRect(1, 1, &aRect, &aRect); }},
        {"AdjustRect", [&] { return aSite->AdjustRect(&aRect); }},
        {"AdjustRect(null)", [&] { return aSite->AdjustRect(nullptr); }},
        {"OnDefWindowMessage", [&] { return aSite->OnDefWindowMessage(0x200, 0, 0, &aResult); }},
        {"SaveObject", [&] { return aClient->SaveObject(); }},
        {"GetMoniker", [&] { return aClient->GetMoniker(0, 0, &aMoniker); }},
        {"GetContainer", [&] { return aClient->GetContainer(&aContainer); }},
        {"ShowObject", [&] { return aClient->ShowObject(); }},
        {"OnShowWindow", [&] { return aClient->OnShowWindow(TRUE); }},
        {"RequestNewObjectLayout", [&] { return aClient->RequestNewObjectLayout(); }},
    };
    const std::map<std::string, HRESULT> NOT_OK = {
        {"GetWindow", E_FAIL},
        {"RequestUIActivate", S_FALSE},
        {"GetCapture", S_FALSE},
        {"SetCapture", S_FALSE},
        {"OnDefWindowMessage", S_FALSE},
        {"GetDC", E_INVALIDARG},
        {"ReleaseDC", E_INVALIDARG},
        {"AdjustRect(null)", E_INVALIDARG},
        {"GetMoniker", E_NOTIMPL},
        {"GetContainer", E_NOINTERFACE},
        {"ShowObject", E_NOTIMPL},
        {"OnShowWindow", E_NOTIMPL},
        {"RequestNewObjectLayout", E_NOTIMPL},
    };
    for (const auto& aCase : CASES)
    {
        auto anItr = NOT_OK.find(aCase.first);
        // The table name is streamed, so a failure shows which method answered wrongly.
        EXPECT_EQ(aCase.second(), anItr == NOT_OK.end() ? S_OK : anItr->second) << aCase.first;
    }
    // Only the moniker and container outputs are cleared. The redraw flag, the message result and
    // the rectangle keep their sentinels.
    EXPECT_EQ(aMoniker, nullptr);
    EXPECT_EQ(aContainer, nullptr);
    EXPECT_EQ(aNoRedraw, 7);
    EXPECT_EQ(aResult, 5);
    EXPECT_EQ(aRect.left, 1);
    EXPECT_EQ(aRect.bottom, 4);
    // No call in the table adds a reference that it does not give back.
    EXPECT_EQ(aSite->mRefCount, 1);
}

TEST_F(SiteTest, GetWindowContextGivesTheWidgetsRectangle)
{
    IOleInPlaceFrame* aFrame = reinterpret_cast<IOleInPlaceFrame*>(1);
    IOleInPlaceUIWindow* aDoc = reinterpret_cast<IOleInPlaceUIWindow*>(1);
    RECT aPos = {};
    RECT aClip = {};
    OLEINPLACEFRAMEINFO anInfo;
    // The info is filled with 0xAB so that every field GetWindowContext writes is visibly changed.
    // cb is the caller's and must keep 99.
    std::memset(&anInfo, 0xAB, sizeof(anInfo));
    anInfo.cb = 99;
    EXPECT_EQ(mWidget->mControlSite->GetWindowContext(&aFrame, &aDoc, &aPos, &aClip, &anInfo), S_OK);
    EXPECT_EQ(aFrame, nullptr);
    EXPECT_EQ(aDoc, nullptr);
    // Both rectangles hold the widget's bounds as left, top, right, bottom: 30 + 20 = 50 and 40 +
    // 10 = 50.
    for (const RECT& aRect : {aPos, aClip})
    {
        EXPECT_EQ(aRect.left, 30);
        EXPECT_EQ(aRect.top, 40);
        EXPECT_EQ(aRect.right, 50);
        EXPECT_EQ(aRect.bottom, 50);
    }
    EXPECT_EQ(anInfo.cb, 99u);
    EXPECT_EQ(anInfo.fMDIApp, FALSE);
    EXPECT_EQ(anInfo.hwndFrame, nullptr);
    EXPECT_EQ(anInfo.haccel, nullptr);
    EXPECT_EQ(anInfo.cAccelEntries, 0u);
}

// Each supported interface returns the site with one more reference. The client site gets its own
// interface pointer, and every other interface shares the windowless in-place pointer.
TEST_F(SiteTest, QueryInterfaceSharesOneCount)
{
    ControlSite* aSite = mWidget->mControlSite;
    for (const IID* anIid : {&IID_IUnknown, &IID_IOleWindow, &IID_IOleInPlaceSite, &IID_IOleInPlaceSiteEx,
                             &IID_IOleInPlaceSiteWindowless, &IID_IOleClientSite})
    {
        void* anObject = nullptr;
        ASSERT_EQ(aSite->QueryInterface(*anIid, &anObject), S_OK);
        EXPECT_EQ(aSite->mRefCount, 2);
        if (IsEqualGUID(*anIid, IID_IOleClientSite))
            EXPECT_EQ(anObject, static_cast<IOleClientSite*>(aSite));
        else
            EXPECT_EQ(anObject, static_cast<IOleInPlaceSiteWindowless*>(aSite));
        // Released through a different interface than the one queried, and the count still drops
        // back to 1, so all the interfaces share one count.
        static_cast<IUnknown*>(static_cast<IOleClientSite*>(aSite))->Release();
        EXPECT_EQ(aSite->mRefCount, 1);
    }
    void* anObject = reinterpret_cast<void*>(1);
    // An unsupported interface nulls the out pointer and leaves the count alone.
    EXPECT_EQ(aSite->QueryInterface(IID_IOleInPlaceFrame, &anObject), E_NOINTERFACE);
    EXPECT_EQ(anObject, nullptr);
    EXPECT_EQ(aSite->mRefCount, 1);
}

// The sink starts at one reference of its own. Init takes one reference on the widget, raising
// mCOMCount from 1 to 2, and releasing the sink in TearDown must give it back.
class SinkTest : public SiteTest
{
protected:
    FlashSink* mSink = nullptr;

    void SetUp() override
    {
        SiteTest::SetUp();
        mSink = new FlashSink();
        mSink->AddRef();
        EXPECT_EQ(mSink->Init(mWidget), S_OK); // no control: nothing to connect to
        EXPECT_EQ(mWidget->mCOMCount, 2);
    }

    void TearDown() override
    {
        mSink->Release();
        EXPECT_EQ(mWidget->mCOMCount, 1);
        SiteTest::TearDown();
    }

    HRESULT Invoke(DISPID theId, std::vector<VARIANT> theArgs)
    {
        // The vector is taken by value, so its VARIANTs stay alive for the call. No named
        // arguments are passed.
        DISPPARAMS aParams = {theArgs.data(), nullptr, static_cast<UINT>(theArgs.size()), 0};
        return mSink->Invoke(theId, IID_IUnknown, 0, 1, &aParams, nullptr, nullptr, nullptr);
    }
};

TEST_F(SinkTest, InvokeByDispatchId)
{
    BSTR anArgs = platform::AllocBstr("1,2");
    BSTR aCommand = platform::AllocBstr("go");
    VARIANT aString;
    aString.vt = VT_BSTR;
    aString.bstrVal = anArgs;
    VARIANT aCommandString;
    aCommandString.vt = VT_BSTR;
    aCommandString.bstrVal = aCommand;
    VARIANT anEmpty;

    // Ids -609 and 1958 are accepted with S_OK, 151 is not a member, and 150 needs two strings
    // before the listener hears anything.
    EXPECT_EQ(Invoke(-609, {}), S_OK);
    EXPECT_EQ(Invoke(1958, {}), S_OK);
    EXPECT_EQ(Invoke(151, {}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Invoke(150, {aString}), S_OK);
    EXPECT_EQ(Invoke(150, {aString, anEmpty}), S_OK);
    EXPECT_TRUE(mListener.mLog.empty());
    // DISPPARAMS holds arguments last first, so the vector {args, command} arrives as command "go"
    // with the parameter "1,2".
    EXPECT_EQ(Invoke(150, {aString, aCommandString}), S_OK);
    EXPECT_EQ(mListener.mLog, (Log{"Command(9) go|1,2"}));
    SysFreeString(anArgs);
    SysFreeString(aCommand);

    void* anObject = reinterpret_cast<void*>(1);
    EXPECT_EQ(mSink->QueryInterface(IID_IOleClientSite, &anObject), E_NOINTERFACE);
    EXPECT_EQ(anObject, nullptr);
    // Each supported interface returns the sink itself with one added reference, released straight
    // away.
    for (const IID* anIid : {&IID_IUnknown, &IID_IDispatch, &DIID__IShockwaveFlashEvents})
    {
        ASSERT_EQ(mSink->QueryInterface(*anIid, &anObject), S_OK);
        EXPECT_EQ(anObject, mSink);
        mSink->Release();
    }
    EXPECT_EQ(mSink->mRefCount, 1);
    EXPECT_EQ(mSink->GetTypeInfoCount(nullptr), E_NOTIMPL);
}

TEST_F(SinkTest, DeInitWithoutAConnectionIsOk)
{
    // Init found no control, so there is no connection point to undo.
    EXPECT_EQ(mSink->mConnectionPoint, nullptr);
    EXPECT_EQ(mSink->DeInit(), S_OK);
}
} // namespace
} // namespace ovratest
