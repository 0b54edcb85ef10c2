// The dialog consumer: typewriter reveal, paging, options, closing order, the
// layout of its box, and the game time it holds while a page shows. Texts are
// measured and drawn by a monospaced painter that records what it draws.

#include "components/NDialogConsumerComponent.h"
#include "components/NDialogTextPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/NSound.h"
#include "audio/NSoundInst.h"
#include "content/DefFileTestSupport.h"
#include "core/NUTF8.h"
#include "entity/DialogTestSupport.h"
#include "entity/NDefinedComponent.h"
#include "support/AllocationCounter.h"

using namespace dialog_test;
using def_test::MakeNode;

namespace
{
std::vector<std::string> Ran;

// Each action's text is recorded in run order, so tests can check what ran and in what sequence.
void RecordAction(const NString& text, NHandle, NHandle) { Ran.push_back(Str(text)); }
void RecordClosed(NEntity* owner)
{
    // Whether the closed callback got an owner is recorded too, so a test can tell a call with an
    // owner from one without.
    Ran.push_back(owner != nullptr ? "callback with owner" : "callback without owner");
}

// Every character 8 wide, lines 8 high, wrapped by character count.
class GridPainter : public NDialogTextPainter
{
public:
    struct Drawn
    {
        std::string text;
        float x;
        float y;
    };

    float LineHeight() const override { return 8.0f; }
    int Measure(const char* text, int bytes, float wrapWidth, float maxHeight, float& width,
                float& height) const override
    {
        // A positive wrap width gives whole characters per line, e.g. 192 / 8 = 24; without one, a
        // very large count keeps all the text on one line.
        const int perLine = wrapWidth > 0.0f ? static_cast<int>(wrapWidth / 8.0f) : 1 << 30;
        int used = 0;
        int chars = 0;
        int lines = 0;
        int widest = 0;
        while (used < bytes)
        {
            // A new line starts at every multiple of perLine; if that line's bottom would pass
            // maxHeight, measuring stops before it, e.g. maxHeight 44 allows five lines (40) but
            // not a sixth (48).
            if (chars % perLine == 0)
            {
                if (maxHeight > 0.0f && (lines + 1) * 8.0f > maxHeight)
                    break;
                ++lines;
            }
            // StepChar moves one UTF-8 character, so a multi-byte character counts as one 8-unit
            // column.
            used = NUTF8Helper::StepChar(text, used, bytes);
            ++chars;
            // The column of the character just counted; the widest line is the largest such
            // column.
            widest = std::max(widest, (chars - 1) % perLine + 1);
        }
        width = 8.0f * static_cast<float>(widest);
        height = 8.0f * static_cast<float>(lines);
        // The bytes consumed are returned, and the caller takes these as the part that fits; the
        // rest becomes overflow.
        return used;
    }
    void Draw(const char* text, int bytes, float x, float y, float, float) override
    {
        if (record)
            drawn.push_back({std::string(text, static_cast<size_t>(bytes)), x, y});
    }

    bool DrewText(const std::string& text) const
    {
        for (const Drawn& d : drawn)
        {
            if (d.text == text)
                return true;
        }
        return false;
    }

    std::vector<Drawn> drawn;
    // Turned off where allocations are counted, so the painter's own vector does not add to the
    // count.
    bool record = true;
};

class CueGame : public DialogGame
{
public:
    // Cues are kept in order so tests can check which sounds a tick or advance asked for.
    void PlayDialogAudio(DialogAudioCue cue) override { cues.push_back(cue); }
    std::vector<int> cues;
};

class DialogConsumerTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The consumer sees cueGame as the game, which supplies frameDelta, gameTimeScale and the
        // audio cues.
        NCore::Instance = &cueGame;
        Ran.clear();
        // Script actions go to RecordAction so Ran shows them; TearDown restores the default
        // dispatch.
        NDefinedComponent::Logic.Action = &RecordAction;
        consumer = listener.AddComponent<NDialogConsumerComponent>();
    }
    void TearDown() override
    {
        if (NAudioMgr::Instance != nullptr)
            NAudioMgr::Instance->UnloadAllSounds();
        NAudioMgr::DestroyInstance();
        AudioTest::ReleaseAllBuffers();
        NDefinedComponent::Logic = NDefinedComponent::LogicDispatch();
        // The instance is only handed back if it is still cueGame, so a test that set its own is
        // left alone.
        if (NCore::Instance == &cueGame)
            NCore::Instance = &game;
        DialogTest::TearDown();
    }

    void Start(const NDefFileNode& script)
    {
        Define(script);
        ASSERT_TRUE(provider->TryInitFromTemplate());
        consumer->SetProvider(provider);
    }

    // Completes the page's reveal and moves on.
    bool Next()
    {
        // An advance during the reveal only completes the page, so a second one is needed to move
        // on.
        if (consumer->revealedChars < consumer->RevealLimit())
            consumer->AdvanceDialog();
        return consumer->AdvanceDialog();
    }

    CueGame cueGame;
    NDialogConsumerComponent* consumer = nullptr;
};

TEST_F(DialogConsumerTest, AnAdvanceDuringTheRevealCompletesThePageAndTheNextMovesOn)
{
    Start(Provider({Line("First line."), Line("Second line.")}));
    cueGame.frameDelta = 0.05f;
    // At the default rate of 64 characters a second, 0.05 s reveals 3.2, which becomes 3.
    consumer->Tick();
    ASSERT_EQ(consumer->revealedChars, 3);
    EXPECT_TRUE(consumer->AdvanceDialog());
    EXPECT_EQ(Str(consumer->pageText), "First line.");
    EXPECT_EQ(consumer->revealedChars, 11);
    // Completing the page early plays the typewriter cue, then the page-shown cue.
    EXPECT_EQ(cueGame.cues, (std::vector<int>{DialogAudio_Typewriter, DialogAudio_PageShown}));

    EXPECT_TRUE(consumer->AdvanceDialog());
    EXPECT_EQ(Str(consumer->pageText), "Second line.");
    // The next page starts its reveal from nothing.
    EXPECT_EQ(consumer->revealedChars, 0);
}

TEST_F(DialogConsumerTest, APageRevealsAtTheDefaultRateOrTheProvidersOwn)
{
    struct Case
    {
        const char* name;
        float revealSpeed;
        int frames; // of 1/32 s
        int revealed;
    };
    // The default rate reveals two characters per 1/32 s frame (128 in 64 frames, 126 in 63); a
    // rate of 32 reveals one per frame.
    const Case cases[] = {
        {"two seconds reveal 128 characters", -1.0f, 64, 128},
        {"a little less leaves some hidden", -1.0f, 63, 126},
        {"the provider's rate", 32.0f, 32, 32},
    };
    const std::string page(128, 'x');
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(Provider({Line(page.c_str())}));
        provider->revealSpeed = c.revealSpeed;
        consumer->SetProvider(provider);
        cueGame.cues.clear();
        cueGame.frameDelta = 1.0f / 32.0f;
        for (int i = 0; i < c.frames; ++i)
            consumer->Tick();
        EXPECT_EQ(consumer->revealedChars, c.revealed);
        // Each tick of an unfinished reveal plays one cue; the tick that finishes the page plays
        // page-shown instead.
        ASSERT_EQ(cueGame.cues.size(), static_cast<size_t>(c.frames));
        EXPECT_EQ(cueGame.cues.back(), c.revealed == 128 ? DialogAudio_PageShown : DialogAudio_Typewriter);
        consumer->Tick();
        EXPECT_EQ(cueGame.cues.size(), static_cast<size_t>(c.frames) + (c.revealed == 128 ? 0 : 1))
            << "a revealed page ticks no more";
        consumer->CloseDialog();
    }
}

TEST_F(DialogConsumerTest, EachRevealStepStartsTalkyAtItsVolume)
{
    // The file is a 16-bit mono PCM WAV of 2048 bytes, loaded under the name Talky for the reveal
    // to play.
    WriteFile("content/talky.wav", AudioTest::WavWriter()
                                       .Riff()
                                       .Pcm(1, 22050, 16)
                                       .Data(AudioTest::PatternBytes(2048))
                                       .Bytes());
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    auto* const talky = dynamic_cast<NSound*>(audio->LoadSound("talky.wav", NHashedString("Talky"), gNullStr, false));
    ASSERT_NE(talky, nullptr);
    Start(Provider({Line("Hello there.")}));
    cueGame.frameDelta = 0.05f;
    consumer->Tick();
    ASSERT_EQ(talky->GetInstances().count, 1u);
    // One reveal step started one instance of Talky, at volume 0.65.
    EXPECT_FLOAT_EQ(talky->GetInstances()[0]->GetVolume(), 0.65f);
}

TEST_F(DialogConsumerTest, APageLongerThanTheBoxPagesWithoutTheProviderAndHidesTheOptions)
{
    // 24 characters a line and five lines to a box: 120 to a page.
    std::string text;
    // The 200 characters cycle through a to z, so any cut of the text is easy to tell apart.
    for (int i = 0; i < 200; ++i)
        text += static_cast<char>('a' + i % 26);
    Start(Provider({Line("Who?", {}, {Option("Friend"), Option("Foe")}), Line(text.c_str()), Line("After.")}));
    ASSERT_TRUE(Next());
    ASSERT_EQ(Str(consumer->pageText), text);
    ASSERT_EQ(provider->options.count, 2u);

    GridPainter painter;
    // Render lays the page out through the painter, and that is when the part past the box is
    // split off into the overflow.
    consumer->Render(painter, DialogAnchor_Top);
    EXPECT_EQ(Str(consumer->overflowText), text.substr(120));
    EXPECT_EQ(consumer->RevealLimit(), 120);
    // Options are held back while an overflow page is still to come.
    EXPECT_EQ(consumer->GetOptions().count, 0u) << "no options while a page is pending";
    consumer->AdvanceDialog();
    EXPECT_EQ(consumer->revealedChars, 120);
    painter.drawn.clear();
    consumer->Render(painter, DialogAnchor_Top);
    EXPECT_TRUE(painter.DrewText(text.substr(0, 120)));
    EXPECT_FALSE(painter.DrewText("A friend."));

    // The advance shows the overflow as a new page from the consumer's own text, and the provider
    // is not moved on.
    EXPECT_TRUE(consumer->AdvanceDialog());
    EXPECT_EQ(Str(consumer->pageText), text.substr(120));
    EXPECT_EQ(Str(provider->dialogText), text) << "the provider was not asked";
    EXPECT_EQ(consumer->revealedChars, 0);
    consumer->AdvanceDialog();
    painter.drawn.clear();
    consumer->Render(painter, DialogAnchor_Top);
    EXPECT_TRUE(consumer->overflowText.IsEmpty());
    // With no overflow left, the options are drawn under the last page.
    EXPECT_TRUE(painter.DrewText("A friend."));
    EXPECT_TRUE(painter.DrewText("None of your business."));
}

TEST_F(DialogConsumerTest, DrawingTheSamePageAgainAllocatesNothing)
{
    std::string text(200, 'w');
    Start(Provider({Line(text.c_str())}));
    GridPainter painter;
    painter.record = false;
    // The first render lays the page out and may allocate; only the renders after it are counted.
    consumer->Render(painter, DialogAnchor_Top);
    ASSERT_FALSE(consumer->overflowText.IsEmpty());
    const std::string before = Str(consumer->overflowText);
    uint64_t allocations = 0;
    {
        AllocationCounter counter;
        for (int frame = 0; frame < 10; ++frame)
            consumer->Render(painter, DialogAnchor_Top);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // The repeated renders left the split of the page unchanged.
    EXPECT_EQ(Str(consumer->overflowText), before);
}

TEST_F(DialogConsumerTest, TheSelectionFollowsTheDefaultOptionAndIsClearedWithoutOptions)
{
    Start(Provider({Line("Who?", {}, {Option("Friend"), Option("Foe", {{"Default", "True"}}), Option("Silent")}),
                    Line("Speak."), Line("Bye.")}));
    // No option is selected before a page with options shows.
    EXPECT_EQ(consumer->selectedOption, -1);
    ASSERT_TRUE(Next());
    EXPECT_EQ(consumer->GetOptions().count, 3u);
    // The default option, Foe, at index 1, is selected when the options appear.
    EXPECT_EQ(consumer->selectedOption, 1);

    GridPainter painter;
    consumer->AdvanceDialog();
    consumer->Render(painter, DialogAnchor_Bottom);
    // The marker stands before the selected option's row.
    ASSERT_TRUE(painter.DrewText("\xC2\xBB "));
    // Different starting values keep the check from passing when neither text was drawn.
    float markerY = -1.0f;
    float foeY = -2.0f;
    for (const GridPainter::Drawn& d : painter.drawn)
    {
        if (d.text == "\xC2\xBB ")
            markerY = d.y;
        if (d.text == "None of your business.")
            foeY = d.y;
    }
    EXPECT_EQ(markerY, foeY);

    ASSERT_TRUE(consumer->AdvanceDialog());
    EXPECT_EQ(Str(consumer->pageText), "Bye.");
    // Moving to a page without options clears the selection back to -1.
    EXPECT_EQ(consumer->selectedOption, -1);
}

TEST_F(DialogConsumerTest, ClosingRunsTheEventThenTheDeferredLinesThenTheCallback)
{
    Start(Provider({MakeNode("Event", {{"Name", "OnClosed"}}, {Action("closed event")}),
                    Action("first deferred", {{"Defer", "True"}}), Action("second deferred", {{"Defer", "True"}}),
                    Line("Only line.")}));
    consumer->SetClosedCallback(&RecordClosed);
    // Lines marked Defer are held by the consumer when it is attached, not run then.
    ASSERT_EQ(consumer->deferredActions.count, 2u);
    EXPECT_TRUE(Ran.empty());

    EXPECT_FALSE(Next()) << "the provider's walk ended";
    // Closing runs the OnClosed event's actions first, then the deferred lines in the order given,
    // and the callback last.
    EXPECT_EQ(Ran, (std::vector<std::string>{"closed event", "first deferred", "second deferred",
                                             "callback with owner"}));
    // Closing also clears the page, both handles, the deferred lines and the selection.
    EXPECT_TRUE(consumer->pageText.IsEmpty());
    EXPECT_TRUE(consumer->providerHandle.IsNull());
    EXPECT_EQ(consumer->deferredActions.count, 0u);
    EXPECT_TRUE(provider->consumerHandle.IsNull());
    EXPECT_EQ(consumer->selectedOption, -1);
}

TEST_F(DialogConsumerTest, AConsumerWithoutProviderClosesWithoutCallback)
{
    consumer->SetClosedCallback(&RecordClosed);
    consumer->deferredActions.push(NString("orphan line"));
    // Without a provider, advancing closes at once: deferred lines still run, but the closed
    // callback does not.
    EXPECT_FALSE(consumer->AdvanceDialog());
    EXPECT_EQ(Ran, std::vector<std::string>{"orphan line"});
}

TEST_F(DialogConsumerTest, TheBoxWidthMovesTheTextAndSizesTheBackdrop)
{
    struct Case
    {
        const char* name;
        int32_t boxWidth;
        int32_t maxLines;
        float textX;
        float wrapWidth;
        float maxHeight;
        float backdropWidth;
    };
    // Only the box width moves the text's x and narrows the wrap width and backdrop width;
    // maxLines changes only the height the text may fill.
    const Case cases[] = {
        {"the default box", -1, -1, 32.0f, 192.0f, 44.0f, 0.875f},
        {"a box 20 units wide", 20, -1, 56.0f, 144.0f, 44.0f, 0.6875f},
        {"two lines at most", -1, 2, 32.0f, 192.0f, 28.0f, 0.875f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(Provider({Line("Hello.")}));
        provider->boxWidth = c.boxWidth;
        provider->maxLines = c.maxLines;
        GridPainter painter;
        const NDialogConsumerComponent::Layout layout = consumer->Render(painter, DialogAnchor_Top);
        EXPECT_EQ(layout.textX, c.textX);
        EXPECT_EQ(layout.wrapWidth, c.wrapWidth);
        EXPECT_EQ(layout.maxHeight, c.maxHeight);
        EXPECT_EQ(layout.backdropWidth, c.backdropWidth);
        EXPECT_TRUE(layout.backdropVisible);
        EXPECT_EQ(layout.textY, 32.0f);
        // Neither box width nor line limit changes the height of a one-line page.
        EXPECT_EQ(layout.backdropHeight, (8.0f + 32.0f) / 224.0f);
        ASSERT_FALSE(painter.drawn.empty());
        // The first draw is at the layout's textX, so layout and drawing agree.
        EXPECT_EQ(painter.drawn[0].x, c.textX);
        consumer->CloseDialog();
    }
}

TEST_F(DialogConsumerTest, TheBottomAnchorEndsTheBoxAt192AndMinLinesRaiseIt)
{
    Start(Provider({Line("Who?", {}, {Option("Friend"), Option("Foe")}), Line("Speak.")}));
    // The raised minimum makes the text area taller than "Who?" needs.
    provider->minLines = 3;
    ASSERT_TRUE(Next());
    consumer->AdvanceDialog();
    GridPainter painter;
    const NDialogConsumerComponent::Layout layout = consumer->Render(painter, DialogAnchor_Bottom);
    EXPECT_EQ(layout.textHeight, 40.0f) << "(2 x 3 - 1) lines";
    EXPECT_EQ(layout.optionHeight, 32.0f);
    // The box is anchored at the bottom, so the text starts high enough for text and options to
    // end at 192.
    EXPECT_EQ(layout.textY, 192.0f - 40.0f - 32.0f);
    EXPECT_EQ(layout.backdropHeight, (32.0f + 40.0f + 32.0f) / 224.0f);
}

TEST_F(DialogConsumerTest, PauseAndSlowMotionSurviveAConversation)
{
    cueGame.gameTimeScale = 0.5f;
    // Without a painter nothing is drawn, and the time scale is left as it was.
    consumer->Render(DialogAnchor_Top); // no font: nothing drawn, nothing held
    EXPECT_EQ(cueGame.gameTimeScale, 0.5f);

    Start(Provider({Line("One."), Line("Two.")}));
    GridPainter painter;
    consumer->Render(painter, DialogAnchor_Top);
    // The scale of 0.5 is remembered when it is set to zero.
    EXPECT_EQ(cueGame.gameTimeScale, 0.0f) << "the world stands still while a page shows";
    ASSERT_TRUE(Next());
    consumer->Render(DialogAnchor_Top);
    EXPECT_EQ(cueGame.gameTimeScale, 0.0f);
    EXPECT_FALSE(Next());
    consumer->Render(painter, DialogAnchor_Top);
    // Rendering after the dialog has closed gives back the remembered scale.
    EXPECT_EQ(cueGame.gameTimeScale, 0.5f) << "the scale it replaced comes back";

    cueGame.gameTimeScale = 0.25f;
    consumer->Render(painter, DialogAnchor_Top);
    consumer->Render(DialogAnchor_Top);
    // After that, the consumer no longer touches the scale, so a later change to it stays.
    EXPECT_EQ(cueGame.gameTimeScale, 0.25f) << "given back once only";
}

TEST_F(DialogConsumerTest, TheConsumerIsMadeByItsTagAndReceivesDeferredLines)
{
    NEntity other;
    // Create makes a consumer only for the DialogConsumer tag; other tags give null.
    EXPECT_EQ(NDialogConsumerComponent::Create(&other, NHashedString("Renderable")), nullptr);
    NDefinedComponent* const made = NDialogConsumerComponent::Create(&other, NHashedString("DialogConsumer"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, other.GetComponent<NDialogConsumerComponent>());
    // Create is get-or-add: the same component comes back and no second one is made.
    EXPECT_EQ(NDialogConsumerComponent::Create(&other, NHashedString("DialogConsumer")), made);
    EXPECT_EQ(consumer->GetSerialDataTag(), NHashedString("DialogConsumer"));
    EXPECT_TRUE(consumer->IsA(NHashedString("NSerialComponent")));

    NDialogProviderComponent::DeferToConsumer(made->GetHandle(), NString("for the consumer"));
    // A line deferred to a handle that is not a consumer is not queued anywhere.
    NDialogProviderComponent::DeferToConsumer(provider->GetHandle(), NString("not a consumer"));
    NDialogConsumerComponent* const madeConsumer = other.GetComponent<NDialogConsumerComponent>();
    ASSERT_EQ(madeConsumer->deferredActions.count, 1u);
    EXPECT_EQ(Str(madeConsumer->deferredActions[0]), "for the consumer");
}
} // namespace
