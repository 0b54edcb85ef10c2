/*
 * Drives the dialog provider component through whole conversations built from definition nodes. A
 * provider template is defined, TryInitFromTemplate copies it into a live tree and walks to the
 * first stop, and each AdvanceDialog(choice, …) call walks to the next stop or returns false at
 * the end. The DialogTest fixture supplies the npc speaker, the listener consumer and the node
 * builders, and SetUp here seeds the npc variables that scripts read and change. Stop and Converse
 * render stops as text so a conversation can be compared as one transcript. Separate tests cover
 * fragments, queries, deferred actions, and limits on loops, re-entry and destruction.
 */
#include "entity/NDialogComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/NDefFile.h"
#include "core/NUTF8.h"
#include "entity/NLogicApplicator.h"
#include "DialogTestSupport.h"

using namespace dialog_test;
using def_test::MakeNode;
using BaseNode = NDialogProviderComponent::BaseNode;

namespace
{
// A guard who asks who goes there. The player's answer decides what follows;
// every answer ends with the shared farewell fragment, and the trust gained
// from a friendly answer opens the gate.
const char* const GuardScript = R"(<DialogProvider Name="Guard">
  <TempSrc Name="Farewell">
    <Dialog Text="Bye" Section="Guard"/>
    <Action Text="add Self Visits 1"/>
  </TempSrc>
  <Event Name="OnClosed">
    <Action Text="set Self Closed 1"/>
  </Event>
  <Dialog Text="Halt" Section="Guard">
    <Option Text="Friend" Section="Guard">
      <Action Text="add Self Trust 1"/>
      <Dialog Text="Welcome" Section="Guard"/>
    </Option>
    <Option Text="Foe" Section="Guard" Default="True">
      <Dialog Text="Leave" Section="Guard" NoStop="True"/>
      <Dialog Text="Now" Section="Guard"/>
      <TempDest Name="Farewell"/>
    </Option>
    <Option Text="Silent" File="Dialogs" Section="Guard">
      <Action Text="set Self Grudge 1" Defer="True"/>
      <Dialog NoLoc="True" Text="[Coins:%03d] coins, and not a word?"/>
    </Option>
  </Dialog>
  <Dialog Text="Answer" Section="Guard"/>
  <Query Text="Trust &gt;= 1">
    <True>
      <Dialog NoLoc="True" Text="Press {Menus:Accept} to pass.\nSafe travels, [Hero]."/>
    </True>
    <False>
      <Dialog NoLoc="True" Text="Go away."/>
    </False>
  </Query>
  <TempDest Name="Farewell"/>
</DialogProvider>
)";

// Halt stops without options, because a line's options are offered at the next stop, here
// "Answer". Option texts come from string tables, and Foe carries Default="True".
const char* const GuardQuestion = "Guard: Halt! Who goes there?\n"
                                  "Guard: Answer me.\n"
                                  "  > A friend.\n"
                                  "  > None of your business. (default)\n"
                                  "  > ...\n";

// Picking 0 runs "add Self Trust 1" and shows Welcome with Coins 12. The Query then sees Trust 1
// and takes the True branch, where {Menus:Accept} becomes Enter, [Hero] becomes Bob and the
// escaped \n breaks the line. Finally the outer Farewell fragment shows "Bye".
const std::string FriendTranscript = std::string(GuardQuestion) +
                                     "  [0]\n"
                                     "Guard: Welcome, friend. You have 12 coins.\n"
                                     "Guard: Press Enter to pass.\n"
                                     "Safe travels, Bob.\n"
                                     "Guard: Farewell, traveller.\n"
                                     "(end)\n";

// Leave is marked NoStop, so it is joined with "Now!" in one stop. The Foe branch splices its own
// Farewell, Trust 0 selects "Go away.", and the outer Farewell follows, giving two farewells.
const std::string FoeTranscript = std::string(GuardQuestion) +
                                  "  [1]\n"
                                  "Guard: Then leave.\n"
                                  "Now!\n"
                                  "Guard: Farewell, traveller.\n"
                                  "Guard: Go away.\n"
                                  "Guard: Farewell, traveller.\n"
                                  "(end)\n";

// [Coins:%03d] formats 12 as 012. The deferred Grudge action is handed off rather than run, and
// only the outer Farewell is reached.
const std::string SilentTranscript = std::string(GuardQuestion) +
                                     "  [2]\n"
                                     "Guard: 012 coins, and not a word?\n"
                                     "Guard: Go away.\n"
                                     "Guard: Farewell, traveller.\n"
                                     "(end)\n";

// Lines the dialog handed to the consumer to run at close.
std::vector<std::pair<uint32_t, std::string>> Deferred;

// Installed as DeferToConsumer; it records the consumer's key with the deferred line's text.
void RecordDeferred(NHandle consumer, const NString& line)
{
    Deferred.emplace_back(consumer.GetKey(), Str(line));
}

class DialogProviderTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Deferred.clear();
        // Grudge and Later are deliberately left unset, so reading them as GDT_None proves a
        // deferred action did not run.
        logic_test::WriteVariable(&npc, "Coins", GenericData::FromInt(12));
        logic_test::WriteVariable(&npc, "Hero", GenericData::FromString(NString("Bob")));
        // Counters start at zero so that each "add" can be checked as an exact count.
        for (const char* name : {"Trust", "Visits", "Count", "Runs", "Mood"})
            logic_test::WriteVariable(&npc, name, GenericData::FromInt(0));
    }

    // Reads intVal, so it only means something for the integer variables seeded above.
    int Variable(const char* name) { return logic_test::ReadVariable(&npc, name).data.intVal; }

    // Goes through the real XML reader, so entities such as &gt; are decoded. The file's single
    // root child is the DialogProvider node.
    void LoadScript()
    {
        WriteFile("content/Guard.xml", GuardScript);
        NDefFile file;
        ASSERT_TRUE(file.BuildFromXMLFile("Guard.xml"));
        ASSERT_EQ(file.Root.Children.count, 1u);
        Define(file.Root.Children[0]);
    }

    // What the player sees of one stop: the speaker and the text, then the
    // options with the default marked.
    std::string Stop() const
    {
        // Prints the speaker once, so the lines of a joined stop after the first carry no speaker
        // prefix.
        std::string out = Str(provider->speakerName) + ": " + Str(provider->dialogText) + "\n";
        for (uint32_t i = 0; i < provider->options.count; ++i)
        {
            out += "  > " + Str(provider->options[i].text);
            // defaultOption is a signed index, so the loop counter is cast before comparing.
            out += static_cast<int32_t>(i) == provider->defaultOption ? " (default)\n" : "\n";
        }
        return out;
    }

    // Runs a whole conversation, picking the given option indices in turn at
    // the stops that offer options.
    std::string Converse(std::vector<int> picks, int maxStops = 100)
    {
        std::string out;
        size_t next = 0;
        // False when the template walk finds nothing to show, so the loop never runs.
        bool going = provider->TryInitFromTemplate();
        for (int stops = 0; going && stops < maxStops; ++stops)
        {
            out += Stop();
            int choice = -1;
            if (provider->options.count > 0 && next < picks.size())
            {
                choice = picks[next++];
                out += "  [" + std::to_string(choice) + "]\n";
            }
            going = provider->AdvanceDialog(choice, false, false);
        }
        return out + (going ? "(still talking)\n" : "(end)\n");
    }

    // The texts of the lines directly below node, as the tree holds them.
    static std::vector<std::string> ChildTexts(const BaseNode* node)
    {
        std::vector<std::string> texts;
        for (const BaseNode* child : node->children)
        {
            if (child->GetType() == NDialogProviderComponent::DialogType)
                texts.push_back(Str(static_cast<const NDialogProviderComponent::DialogNode*>(child)->text));
            else
                texts.push_back("<type " + std::to_string(child->GetType()) + ">");
        }
        return texts;
    }
};
} // namespace

// ---- The guard's script ------------------------------------------------------------

TEST_F(DialogProviderTest, GuardScriptTranscriptForEachAnswer)
{
    NDialogProviderComponent::DeferToConsumer = &RecordDeferred;
    LoadScript();
    // Event tags are stored in events rather than in the node tree.
    EXPECT_TRUE(provider->events.exists(NHashedString("OnClosed")));

    EXPECT_EQ(Converse({0}), FriendTranscript);
    EXPECT_EQ(Variable("Trust"), 1);
    EXPECT_EQ(Variable("Visits"), 1);

    // The template is untouched by a conversation: the same answer again
    // gives the same conversation, farewell fragment included.
    EXPECT_EQ(Converse({0}), FriendTranscript);
    EXPECT_EQ(Variable("Visits"), 2);

    // Resetting Trust makes the Query take its False branch for the remaining answers.
    logic_test::WriteVariable(&npc, "Trust", GenericData::FromInt(0));
    EXPECT_EQ(Converse({1}), FoeTranscript);
    // Foe reaches the farewell twice, moving Visits from 2 to 4.
    EXPECT_EQ(Variable("Visits"), 4);
    EXPECT_TRUE(Deferred.empty());

    EXPECT_EQ(Converse({2}), SilentTranscript);
    // The Silent branch's deferred action reaches the consumer once, keyed by the listener's
    // handle.
    EXPECT_EQ(Deferred, (std::vector<std::pair<uint32_t, std::string>>{
                            {listener.GetHandle().GetKey(), "set Self Grudge 1"}}));
    EXPECT_EQ(logic_test::ReadVariable(&npc, "Grudge").type, GDT_None);
}

// ---- Lines and the walk -------------------------------------------------------------

TEST_F(DialogProviderTest, AProviderWithOneLineStopsThereAndThenEnds)
{
    // With no name given, the speaker is the provider's "Guard"; the Captain test shows a given
    // name replaces it.
    Define(Provider({Line("Only")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    EXPECT_EQ(Str(provider->dialogText), "Only");
    EXPECT_EQ(Str(provider->speakerName), "Guard");
    ASSERT_NE(provider->currentNode, nullptr);
    // Walking past the last line ends the conversation and clears currentNode.
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
    EXPECT_EQ(provider->currentNode, nullptr);
}

TEST_F(DialogProviderTest, LinesInARowAreShownOneByOneOrJoined)
{
    struct Case
    {
        NDefFileNode first;
        const char* second;
        std::vector<std::string> shown;
    };
    // NoStop joins the next line after a newline, and NoStop with NoBreak joins it directly. An
    // empty following line adds nothing to the stop. Flags accept "true" in any case, but "Yes"
    // counts as false, so the lines stay separate.
    const std::vector<Case> cases = {
        {Line("A"), "B", {"A", "B"}},
        {Line("A", {{"NoStop", "True"}}), "B", {"A\nB"}},
        {Line("A", {{"NoStop", "true"}, {"NoBreak", "TRUE"}}), "B", {"AB"}},
        {Line("A", {{"NoStop", "True"}}), "", {"A"}},
        {Line("A", {{"NoStop", "Yes"}, {"NoBreak", "True"}}), "B", {"A", "B"}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh speaker and provider, so definitions from earlier cases cannot
        // accumulate.
        NEntity speaker;
        provider = speaker.AddComponent<NDialogProviderComponent>();
        provider->consumerHandle = listener.GetHandle();
        Define(Provider({c.first, Line(c.second)}));
        std::vector<std::string> shown;
        // Capped at five stops so that a walk which never ends cannot hang the test.
        for (bool going = provider->TryInitFromTemplate(); going && shown.size() < 5;
             going = provider->AdvanceDialog(-1, false, false))
            shown.push_back(Str(provider->dialogText));
        EXPECT_EQ(shown, c.shown) << c.shown.front();
    }
}

TEST_F(DialogProviderTest, LineTextsComeFromTheStringTablesUnlessMarkedNoLoc)
{
    struct Case
    {
        NDefFileNode line;
        std::string shown;
    };
    // The expected image token is the marker byte followed by the hashed ids of "Icons" and
    // "Coin", each written as four bytes, lowest first.
    std::string coin(1, static_cast<char>(NUTF8Helper::ImageTokenByte));
    for (const int32_t id : {NHashedString("Icons").GetId(), NHashedString("Coin").GetId()})
        for (int i = 0; i < 4; ++i)
            coin.push_back(static_cast<char>((static_cast<uint32_t>(id) >> (8 * i)) & 0xFF));
    // Text with a Section is looked up in a string table, and File picks a different table. NoLoc
    // shows the text as written. The \n escape, image markers, [variables] and {input names} are
    // replaced in every line.
    const std::vector<Case> cases = {
        {MakeNode("Dialog", {{"Text", "Halt"}, {"Section", "Guard"}}), "Halt! Who goes there?"},
        {MakeNode("Dialog", {{"Text", "Welcome"}, {"Section", "Guard"}, {"File", "Dialogs"}}),
         "Welcome, friend. You have 12 coins."},
        {MakeNode("Dialog", {{"Text", "Halt"}, {"Section", "Guard"}, {"File", "General"}}),
         // The marker text of a missing string is itself a variable slot.
         "['String General.Guard.Halt not found' not found]"},
        {MakeNode("Dialog", {{"Text", "Halt"}, {"Section", "Guard"}, {"NoLoc", "True"}}), "Halt"},
        {Line("One\\nTwo"), "One\nTwo"},
        {Line("Pay <img>Icons:Coin<img> now"), "Pay " + coin + " now"},
        {Line("[Coins] and {Menus:Accept}"), "12 and Enter"},
    };
    for (const Case& c : cases)
    {
        NEntity speaker;
        provider = speaker.AddComponent<NDialogProviderComponent>();
        provider->consumerHandle = listener.GetHandle();
        // Variables are read from the speaking entity, so Coins is seeded on this fresh speaker
        // rather than on npc.
        logic_test::WriteVariable(&speaker, "Coins", GenericData::FromInt(12));
        Define(Provider({c.line}));
        ASSERT_TRUE(provider->TryInitFromTemplate());
        EXPECT_EQ(Str(provider->dialogText), c.shown);
    }
}

TEST_F(DialogProviderTest, OptionsAreShownWithTheNextLineAndTheChoiceWalksIntoItsChildren)
{
    Define(Provider({Line("Who?", {}, {Option("Friend", {}, {Line("Welcome")}), Option("Foe", {}, {Line("Begone")})}),
                     Line("Speak.")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    // The question itself shows no options; they appear at the following stop.
    EXPECT_EQ(Stop(), "Guard: Who?\n");
    BaseNode* const question = provider->currentNode;

    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    // With no option marked Default, the first one is the default.
    EXPECT_EQ(Stop(), "Guard: Speak.\n  > A friend. (default)\n  > None of your business.\n");
    BaseNode* const speak = provider->currentNode;
    EXPECT_EQ(question->children.count, 2u);

    // Choosing 1 (Foe) removes both option nodes from the question and hangs Foe's line below
    // "Speak.", the stop where the choice was made.
    ASSERT_TRUE(provider->AdvanceDialog(1, false, false));
    EXPECT_EQ(Stop(), "Guard: Begone\n");
    // Both option nodes left the tree; the chosen one's line now hangs below
    // the line the choice was made at.
    EXPECT_EQ(question->children.count, 0u);
    EXPECT_EQ(ChildTexts(speak), (std::vector<std::string>{"Begone"}));
    EXPECT_EQ(provider->currentNode->parent, speak);
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
}

TEST_F(DialogProviderTest, TheDefaultOptionIsTheOneMarked)
{
    Define(Provider({Line("Who?", {}, {Option("Friend"), Option("Foe", {{"Default", "True"}}), Option("Silent")}),
                     Line("Speak.")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    EXPECT_EQ(provider->options.count, 3u);
    // The option marked Default="True" is second, giving index 1.
    EXPECT_EQ(provider->defaultOption, 1);
}

TEST_F(DialogProviderTest, ChoosingAnOptionPutsBackTheVariablesItWasOfferedWith)
{
    Define(Provider({Line("Who?", {}, {Option("Friend", {}, {Line("Mood [Mood]")}), Option("Foe")}),
                     Action("set Self Mood 5"), Line("Speak.")}));
    logic_test::WriteVariable(&npc, "Mood", GenericData::FromInt(1));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    EXPECT_EQ(Variable("Mood"), 5);

    // Choosing Friend restores the variable values held when the options were attached, so Mood
    // returns to 1 and the line shows "Mood 1".
    ASSERT_TRUE(provider->AdvanceDialog(0, false, false));
    EXPECT_EQ(Str(provider->dialogText), "Mood 1");
    EXPECT_EQ(Variable("Mood"), 1);
}

TEST_F(DialogProviderTest, WithoutAChoiceTheOptionsStayInTheTreeAndVariablesAreKept)
{
    Define(Provider({Line("Who?", {}, {Option("Friend"), Option("Foe")}), Action("set Self Mood 5"),
                     Line("Speak.")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    BaseNode* const question = provider->currentNode;
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    // Passing -1 at an offering stop declines the options. The walk finds no further line and
    // ends, the option nodes stay under the question, Mood stays 5 and the options list is
    // emptied.
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
    EXPECT_EQ(question->children.count, 2u);
    EXPECT_EQ(Variable("Mood"), 5);
    EXPECT_EQ(provider->options.count, 0u);
}

TEST_F(DialogProviderTest, ALineThatDoesNotStopDropsTheOptionsCollectedBeforeIt)
{
    Define(Provider({Line("Who?", {}, {Option("Friend"), Option("Foe")}), Line("Well", {{"NoStop", "True"}}),
                     Line("Speak.")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    BaseNode* const question = provider->currentNode;
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    // The non-stopping "Well" is joined with "Speak." and the earlier options are never offered,
    // yet they stay in the tree.
    EXPECT_EQ(Stop(), "Guard: Well\nSpeak.\n");
    EXPECT_EQ(question->children.count, 2u);
}

TEST_F(DialogProviderTest, ActionsRunDuringTheWalkOrAreHandedToTheConsumer)
{
    NDialogProviderComponent::DeferToConsumer = &RecordDeferred;
    Define(Provider({Line("A", {}, {Action("set Self Later 1", {{"Defer", "True"}})}),
                     Line("B", {}, {Action("add Self Runs 1")}), Line("C")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    BaseNode* const a = provider->currentNode;
    // Leaving "A" hands its Defer action to the consumer instead of running it, and the action
    // node leaves the tree.
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    EXPECT_EQ(Deferred, (std::vector<std::pair<uint32_t, std::string>>{
                            {listener.GetHandle().GetKey(), "set Self Later 1"}}));
    EXPECT_EQ(logic_test::ReadVariable(&npc, "Later").type, GDT_None);
    EXPECT_EQ(a->children.count, 0u);

    BaseNode* const b = provider->currentNode;
    EXPECT_EQ(b->children.count, 1u);
    // B's ordinary action has not run yet: a line's actions run when the walk leaves the line, as
    // the next advance shows.
    EXPECT_EQ(Variable("Runs"), 0);
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    EXPECT_EQ(Str(provider->dialogText), "C");
    EXPECT_EQ(Variable("Runs"), 1);
    EXPECT_EQ(b->children.count, 0u);

    // Without a consumer to take it a deferred line is dropped.
    NDialogProviderComponent::DeferToConsumer = nullptr;
    Deferred.clear();
    // Restarting copies the template again, so "A" holds its deferred action once more.
    ASSERT_TRUE(provider->TryInitFromTemplate());
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    EXPECT_TRUE(Deferred.empty());
    EXPECT_EQ(logic_test::ReadVariable(&npc, "Later").type, GDT_None);
}

TEST_F(DialogProviderTest, AQueryIsReplacedByTheBranchItSelects)
{
    struct Case
    {
        NDefFileNode query;
        const char* shown;
    };
    const NDefFileNode branches[] = {MakeNode("True", {}, {Line("yes"), Action("add Self Runs 1")}),
                                     MakeNode("False", {}, {Line("no")})};
    // Builds a Query from the given attributes and extra children, then appends both the True and
    // the False branch.
    auto query = [&](Attributes attributes, Children extra = {}) {
        NDefFileNode node = MakeNode("Query", attributes, extra);
        for (const NDefFileNode& branch : branches)
            node.Children.push(branch);
        return node;
    };
    // A Text condition works with a bare or a bracketed variable. Without Text, a Condition child
    // holding an Expression decides, here selecting True. With no condition at all, the False
    // branch is taken.
    const std::vector<Case> cases = {
        {query({{"Text", "Coins == 12"}}), "yes"},
        {query({{"Text", "Coins == 13"}}), "no"},
        {query({{"Text", "[Coins] == 12"}}), "yes"},
        {query({}, {MakeNode("Condition", {}, {MakeNode("Expression", {{"Text", "Coins &gt; [Runs]"}})})}), "yes"},
        {query({}), "no"},
    };
    for (const Case& c : cases)
    {
        NEntity speaker;
        provider = speaker.AddComponent<NDialogProviderComponent>();
        provider->consumerHandle = listener.GetHandle();
        logic_test::WriteVariable(&speaker, "Coins", GenericData::FromInt(12));
        logic_test::WriteVariable(&speaker, "Runs", GenericData::FromInt(0));
        Define(Provider({c.query, Line("after")}));
        ASSERT_TRUE(provider->TryInitFromTemplate());
        EXPECT_EQ(Str(provider->dialogText), c.shown);
        // The query is gone and the other branch with it.
        EXPECT_EQ(ChildTexts(provider->liveRoot).front(), c.shown);
        EXPECT_EQ(ChildTexts(provider->liveRoot).back(), "after");
        // The True branch adds at most its line and its action before "after", so three children
        // is the most expected.
        EXPECT_LE(provider->liveRoot->children.count, 3u);
    }
}

TEST_F(DialogProviderTest, FragmentsAreCopiedInWhereTheyAreNamedAndNeverWalkedThemselves)
{
    // The TempSrc itself is never walked. A TempDest naming no fragment adds nothing, and each
    // TempDest naming "Greet" gets its own copy, which adds to Count and shows "Hello".
    Define(Provider({MakeNode("TempSrc", {{"Name", "Greet"}}, {Action("add Self Count 1"), Line("Hello")}),
                     MakeNode("TempDest", {{"Name", "Nothing"}}), MakeNode("TempDest", {{"Name", "Greet"}}),
                     Line("Again?"), MakeNode("TempDest", {{"Name", "Greet"}})}));
    for (int conversation = 1; conversation <= 2; ++conversation)
    {
        ASSERT_TRUE(provider->TryInitFromTemplate());
        EXPECT_EQ(Str(provider->dialogText), "Hello");
        // Count grows by two per conversation: 1 and then 2 in the first, 3 and then 4 in the
        // second.
        EXPECT_EQ(Variable("Count"), 2 * conversation - 1);
        ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
        EXPECT_EQ(Str(provider->dialogText), "Again?");
        ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
        EXPECT_EQ(Str(provider->dialogText), "Hello");
        EXPECT_EQ(Variable("Count"), 2 * conversation);
        // The fragment in the live tree still holds both of its nodes.
        const BaseNode* const fragment = provider->liveRoot->children[0];
        ASSERT_EQ(fragment->GetType(), NDialogProviderComponent::TempSrcType);
        EXPECT_EQ(fragment->children.count, 2u);
        EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
    }
}

TEST_F(DialogProviderTest, AnActionAtTheEndOfABranchDoesNotReplayEarlierLines)
{
    // Choosing at "Speak." runs the option's line and action, then the action after "Speak.". The
    // walk must end there instead of revisiting "First" or "Who?".
    Define(Provider({Line("First"),
                     Line("Who?", {}, {Option("Friend", {}, {Line("Here you are"), Action("add Self Runs 1")})}),
                     Line("Speak."), Action("add Self Count 1")}));
    std::vector<std::string> shown;
    for (bool going = provider->TryInitFromTemplate(); going && shown.size() < 10;
         going = provider->AdvanceDialog(provider->options.count > 0 ? 0 : -1, false, false))
        shown.push_back(Str(provider->dialogText));
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Who?", "Speak.", "Here you are"}));
    EXPECT_EQ(Variable("Runs"), 1);
    EXPECT_EQ(Variable("Count"), 1);
}

TEST_F(DialogProviderTest, ASecondDefinitionExtendsTheTemplateAndRenamesTheSpeaker)
{
    Define(Provider({Line("One")}));
    // A node that is not a provider is ignored. A second provider appends its lines after the
    // first and renames the speaker for the whole conversation.
    Define(MakeNode("Dialog", {{"Text", "ignored"}}));
    Define(Provider({Line("Two")}, "Captain"));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    EXPECT_EQ(Stop(), "Captain: One\n");
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    EXPECT_EQ(Stop(), "Captain: Two\n");
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
}

TEST_F(DialogProviderTest, UnknownTagsAndEventsBuildNoNodes)
{
    // Events and unknown tags such as Sprite and Bogus add no node, and a query branch other than
    // True or False is dropped. That leaves the Line and the Query under the root.
    Define(Provider({MakeNode("Event", {{"Name", "OnClosed"}}), MakeNode("Sprite"), Line("Only"),
                     MakeNode("Query", {{"Text", "1 == 1"}}, {MakeNode("True", {}, {MakeNode("Bogus"), Line("yes")}),
                                                              MakeNode("Maybe", {}, {Line("never")})})}));
    ASSERT_EQ(provider->templateRoot->children.count, 2u);
    const auto* query = static_cast<const NDialogProviderComponent::QueryNode*>(provider->templateRoot->children[1]);
    ASSERT_EQ(query->GetType(), NDialogProviderComponent::QueryType);
    EXPECT_EQ(query->trueNodes.count, 1u);
    EXPECT_EQ(query->falseNodes.count, 0u);
    EXPECT_EQ(query->trueNodes[0]->parent, query);
}

TEST_F(DialogProviderTest, OnlyALineMarkedNoCloseKeepsTheDialogOpen)
{
    Define(Provider({Line("Stay", {{"NoClose", "True"}}), Line("Go")}));
    // CanCloseDialog is refused only while the current stop is the NoClose line.
    EXPECT_TRUE(provider->CanCloseDialog());
    ASSERT_TRUE(provider->TryInitFromTemplate());
    EXPECT_FALSE(provider->CanCloseDialog());
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    EXPECT_TRUE(provider->CanCloseDialog());
}

TEST_F(DialogProviderTest, NodesReportTheirKindsAndCloneDeeply)
{
    using P = NDialogProviderComponent;
    Define(Provider({MakeNode("TempSrc", {{"Name", "F"}}, {Line("f")}), MakeNode("TempDest", {{"Name", "F"}}),
                     Action("noop"), MakeNode("Query", {}, {MakeNode("True", {}, {Line("t")})}),
                     Line("l", {}, {Option("Friend", {{"Default", "True"}}, {Line("o")})})}));
    // Child kinds follow tag order, and every child's parent is the template root.
    const std::vector<int32_t> kinds = {P::TempSrcType, P::TempDestType, P::ActionType, P::QueryType, P::DialogType};
    ASSERT_EQ(provider->templateRoot->children.count, kinds.size());
    EXPECT_EQ(provider->templateRoot->GetType(), P::ProviderType);
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        EXPECT_EQ(provider->templateRoot->children[static_cast<uint32_t>(i)]->GetType(), kinds[i]);
        EXPECT_EQ(provider->templateRoot->children[static_cast<uint32_t>(i)]->parent, provider->templateRoot);
    }

    // A clone made with a null argument reports no provider. Its nodes are new objects whose
    // parents point within the copy, and GetProviderNode climbs to the copy's root.
    BaseNode* const copy = provider->templateRoot->Clone(nullptr);
    ASSERT_EQ(copy->children.count, kinds.size());
    EXPECT_EQ(copy->GetProvider(), nullptr);
    const BaseNode* const line = copy->children[4];
    ASSERT_EQ(line->children.count, 1u);
    const auto* option = static_cast<const P::OptionNode*>(line->children[0]);
    EXPECT_EQ(option->GetType(), P::OptionType);
    EXPECT_TRUE(option->isDefault);
    EXPECT_EQ(option->parent, line);
    EXPECT_NE(option, provider->templateRoot->children[4]->children[0]);
    const auto* query = static_cast<const P::QueryNode*>(copy->children[3]);
    ASSERT_EQ(query->trueNodes.count, 1u);
    EXPECT_EQ(query->trueNodes[0]->parent, query);
    EXPECT_EQ(copy->children[1]->GetProviderNode(), copy);
    NUtilVector<BaseNode*> gone;
    gone.push(copy);
    // Frees the whole copied tree through its root.
    BaseNode::DeleteNodes(gone);
}

TEST_F(DialogProviderTest, TheProviderSavesNothing)
{
    EXPECT_EQ(provider->GetSerialDataTag(), NHashedString("DialogProvider"));
    EXPECT_EQ(provider->GetClassName(), NHashedString("NDialogProviderComponent"));
    // Each name in the component's type chain must satisfy IsA.
    for (const char* name : {"NDialogProviderComponent", "NSerialComponent", "NDefinedComponent", "NComponent", "NRTTIBase"})
        EXPECT_TRUE(provider->IsA(NHashedString(name))) << name;
    Define(Provider({Line("A")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    NDefFileNode state;
    // Nothing is saved even in the middle of a conversation.
    provider->CollateSerialData(state);
    EXPECT_EQ(state.KeyValues.count, 0);
    EXPECT_EQ(state.Children.count, 0u);
}

// ---- Trees that must end cleanly -------------------------------------------------------

TEST_F(DialogProviderTest, StartingWithoutATemplateStartsNothing)
{
    // With no template, starting and advancing both return false, whatever the choice.
    EXPECT_FALSE(provider->TryInitFromTemplate());
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
    EXPECT_FALSE(provider->AdvanceDialog(0, true, false));
    Define(MakeNode("Dialog", {{"Text", "Not a provider"}}));
    Define(NDefFileNode::GetDummyNode());
    EXPECT_EQ(provider->templateRoot, nullptr);
    EXPECT_FALSE(provider->TryInitFromTemplate());
    EXPECT_EQ(provider->liveRoot, nullptr);
    EXPECT_EQ(provider->currentNode, nullptr);

    // A template without any line starts and ends at once.
    Define(Provider({Action("add Self Runs 1")}));
    EXPECT_FALSE(provider->TryInitFromTemplate());
    EXPECT_EQ(Variable("Runs"), 1);
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
}

TEST_F(DialogProviderTest, AProviderNestedInATreeSpeaksForTheSameConversation)
{
    // The nested provider's lines join the same conversation under the outer speaker's name. Its
    // TempDest splices its own fragment F, while the outer TempDest splices the outer one.
    Define(Provider({MakeNode("TempSrc", {{"Name", "F"}}, {Line("outer fragment")}), Line("Outer"),
                     Provider({MakeNode("TempSrc", {{"Name", "F"}}, {Line("inner fragment")}),
                               Line("Who? [Coins]", {}, {Option("Friend", {}, {Line("Welcome"), Action("add Self Runs 1")}),
                                                         Option("Foe")}),
                               Line("Speak."), MakeNode("TempDest", {{"Name", "F"}})},
                              "[Inner]"),
                     MakeNode("TempDest", {{"Name", "F"}})}));
    std::vector<std::string> stops;
    for (bool going = provider->TryInitFromTemplate(); going && stops.size() < 10;
         going = provider->AdvanceDialog(provider->options.count > 0 ? 0 : -1, false, false))
        stops.push_back(Stop());
    EXPECT_EQ(stops, (std::vector<std::string>{"Guard: Outer\n", "Guard: Who? 12\n",
                                               "Guard: Speak.\n  > A friend. (default)\n  > None of your business.\n",
                                               "Guard: Welcome\n", "Guard: inner fragment\n",
                                               "Guard: outer fragment\n"}));
    EXPECT_EQ(Variable("Runs"), 1);
}

TEST_F(DialogProviderTest, FragmentsThatNameThemselvesEndCleanly)
{
    auto src = [](const char* name, Children children) { return MakeNode("TempSrc", {{"Name", name}}, children); };
    auto dest = [](const char* name) { return MakeNode("TempDest", {{"Name", name}}); };
    // Fragments that splice themselves, directly or through each other, must still reach "end".
    // The last tree has no line at all, so it never starts.
    const std::vector<NDefFileNode> trees = {
        Provider({src("Loop", {dest("Loop")}), dest("Loop"), Line("end")}),
        Provider({src("Loop", {dest("Loop"), dest("Loop")}), dest("Loop"), Line("end")}),
        Provider({src("A", {dest("B")}), src("B", {Action("add Self Runs 1"), dest("A")}), dest("A"), Line("end")}),
        Provider({src("Loop", {dest("Loop")}), dest("Loop")}),
    };
    for (const NDefFileNode& tree : trees)
    {
        NEntity speaker;
        provider = speaker.AddComponent<NDialogProviderComponent>();
        provider->consumerHandle = listener.GetHandle();
        Define(tree);
        const bool started = provider->TryInitFromTemplate();
        EXPECT_EQ(started, tree.Children.count > 2);
        if (started)
        {
            EXPECT_EQ(Str(provider->dialogText), "end");
            EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
        }
        // Splicing is capped, so the live tree stays bounded by the three top-level nodes plus
        // MaxFragmentSplices copies.
        EXPECT_LE(provider->liveRoot->children.count, 3u + NDialogProviderComponent::MaxFragmentSplices);
    }
}

TEST_F(DialogProviderTest, AFragmentThatRepeatsALineWithoutStoppingIsCut)
{
    Define(Provider({MakeNode("TempSrc", {{"Name", "Loop"}}, {Line("again", {{"NoStop", "True"}}),
                                                              MakeNode("TempDest", {{"Name", "Loop"}})}),
                     MakeNode("TempDest", {{"Name", "Loop"}}), Line("end")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    std::string expected;
    // Each splice adds one joined "again" until the cap of MaxFragmentSplices is reached, and then
    // the walk goes on to "end".
    for (int i = 0; i < NDialogProviderComponent::MaxFragmentSplices; ++i)
        expected += "again\n";
    EXPECT_EQ(Str(provider->dialogText), expected + "end");
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
}

TEST_F(DialogProviderTest, AMenuThatLoopsThroughItsOptionsIsNotCut)
{
    Define(Provider({MakeNode("TempSrc", {{"Name", "Menu"}},
                              {Line("Menu", {}, {Option("Friend", {}, {MakeNode("TempDest", {{"Name", "Menu"}})}),
                                                 Option("Foe", {}, {Line("Bye")})}),
                               Line("Choose.")}),
                     MakeNode("TempDest", {{"Name", "Menu"}})}));
    // Runs 44 rounds past the splice cap to show that a splice reached by a player's choice is not
    // counted against it.
    const int rounds = NDialogProviderComponent::MaxFragmentSplices + 44;
    ASSERT_TRUE(provider->TryInitFromTemplate());
    for (int round = 0; round < rounds; ++round)
    {
        ASSERT_EQ(Str(provider->dialogText), "Menu") << round;
        ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
        ASSERT_EQ(Str(provider->dialogText), "Choose.");
        ASSERT_EQ(provider->options.count, 2u);
        // Friend reopens the menu every round until the last round, which picks Foe to leave.
        ASSERT_TRUE(provider->AdvanceDialog(round + 1 < rounds ? 0 : 1, false, false));
    }
    EXPECT_EQ(Str(provider->dialogText), "Bye");
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
}

namespace
{
// Shared with ReentryActions, which has no other way to reach the provider and the entity under
// test.
NDialogProviderComponent* Reentered = nullptr;
std::vector<bool> ReentryResults;
NEntity* DoomedOwner = nullptr;

// "reenter": asks the provider to advance and to start again from inside
// its own walk. "destroyowner": destroys the speaking entity on the spot.
bool ReentryActions(const NHashedString& tag, const NUtilVector<NString>&, NHandle, NHandle)
{
    // Handled tags return true; any other tag returns false, leaving it unhandled.
    if (tag == NHashedString("reenter"))
    {
        ReentryResults.push_back(Reentered->AdvanceDialog(-1, false, false));
        ReentryResults.push_back(Reentered->TryInitFromTemplate());
        return true;
    }
    if (tag == NHashedString("destroyowner"))
    {
        // Destroys the entity that owns the provider while its walk is still running.
        delete DoomedOwner;
        DoomedOwner = nullptr;
        return true;
    }
    return false;
}
} // namespace

TEST_F(DialogProviderTest, LogicThatRestartsTheDialogFromInsideItsWalkIsRefused)
{
    NLogicApplicator::AddActionCallback(&ReentryActions);
    Reentered = provider;
    Define(Provider({Line("A"), Action("reenter"), Line("B")}));
    ASSERT_TRUE(provider->TryInitFromTemplate());
    ASSERT_TRUE(provider->AdvanceDialog(-1, false, false));
    // Both the advance and the restart requested during the walk return false.
    EXPECT_EQ(ReentryResults, (std::vector<bool>{false, false}));
    // The refused calls do not disturb the walk, which still reaches "B".
    EXPECT_EQ(Str(provider->dialogText), "B");
    EXPECT_FALSE(provider->AdvanceDialog(-1, false, false));
    // Once the walk is over a restart is taken again.
    EXPECT_TRUE(provider->TryInitFromTemplate());
    EXPECT_EQ(Str(provider->dialogText), "A");
}

TEST_F(DialogProviderTest, LogicThatDestroysTheSpeakerEndsTheWalk)
{
    NLogicApplicator::AddActionCallback(&ReentryActions);
    for (const bool atStart : {true, false})
    {
        DoomedOwner = new NEntity();
        NDialogProviderComponent* const doomed = DoomedOwner->AddComponent<NDialogProviderComponent>();
        doomed->consumerHandle = listener.GetHandle();
        // The handle is taken before the owner is destroyed, so a null Get afterwards shows the
        // component itself is gone.
        const NHandle handle = doomed->GetHandle();
        if (atStart)
        {
            doomed->ApplyDefinitionData(Provider({Action("destroyowner"), Line("never")}));
            EXPECT_FALSE(doomed->TryInitFromTemplate());
        }
        else
        {
            // The Query places the destroying action inside a later advance, rather than in the
            // starting walk.
            doomed->ApplyDefinitionData(Provider({Line("A"), MakeNode("Query", {{"Text", "1 == 1"}},
                                                                      {MakeNode("True", {}, {Action("destroyowner"), Line("never")})})}));
            ASSERT_TRUE(doomed->TryInitFromTemplate());
            EXPECT_FALSE(doomed->AdvanceDialog(-1, false, false));
        }
        EXPECT_EQ(DoomedOwner, nullptr);
        EXPECT_EQ(handle.Get(), nullptr);
    }
}
