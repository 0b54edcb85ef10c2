#pragma once
// NDialogProviderComponent: gives an entity a conversation. Its definition
// builds a template tree of dialog lines, player options, actions, queries
// and reusable fragments; every conversation walks a fresh copy of it, running
// what it meets and stopping at each line, whose text it localises and fills in.

#include <cstdint>

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "entity/NDataComponent.h"
#include "entity/NSerialComponent.h"

class NDialogProviderComponent : public NSerialComponent
{
    N_RTTI_CLASS(NDialogProviderComponent, NSerialComponent)

public:
    class ProviderNode;
    class OptionNode;

    // Node type codes, as GetType answers them.
    enum NodeType : int32_t
    {
        BaseType = 0,
        ActionType = 1,
        OptionType = 2,
        QueryType = 3,
        DialogType = 4,
        ProviderType = 5,
        TempSrcType = 6,
        TempDestType = 7,
    };

    // One node of a dialog tree. A node owns its children and deletes them
    // with itself; every node reaches the conversation's provider through
    // the provider node at the root of its tree.
    class BaseNode
    {
    public:
        BaseNode() = default;
        virtual ~BaseNode();
        BaseNode(const BaseNode&) = delete;
        BaseNode& operator=(const BaseNode&) = delete;

        virtual NDialogProviderComponent* GetProvider();
        virtual ProviderNode* GetProviderNode();
        virtual int32_t GetType() const { return BaseType; }
        // The visit; returns the node at which the walk goes on. A node that
        // hands its place to others sets deleteMe, and the walk deletes it.
        virtual BaseNode* OnTraversed(bool& deleteMe);
        // Whether the walk may enter this node, and whether it may descend
        // into its children.
        virtual bool Traverse() const { return true; }
        virtual bool TraverseChildren() const { return true; }
        // A deep copy below parent.
        virtual BaseNode* Clone(BaseNode* parent) const;

        // Deletes the nodes and everything below them without recursing
        // through the tree's depth, and empties the list.
        static void DeleteNodes(NUtilVector<BaseNode*>& nodes);

        BaseNode* parent = nullptr;
        NUtilVector<BaseNode*> children;

    protected:
        // Puts nodes in this node's place among its parent's children and
        // returns the one now in that place, or the parent when none is. The
        // nodes are taken (the list is emptied); deleteMe is set.
        BaseNode* SpliceInPlace(NUtilVector<BaseNode*>& nodes, bool& deleteMe);
        // Clones of the children, in order, below copy.
        void CloneChildrenInto(BaseNode* copy) const;
    };

    // An action line, run when visited (or handed to the consumer to run when
    // the dialog closes).
    class ActionNode : public BaseNode
    {
    public:
        int32_t GetType() const override { return ActionType; }
        BaseNode* OnTraversed(bool& deleteMe) override;
        BaseNode* Clone(BaseNode* parent) const override;

        NString text;
        bool defer = false;
    };

    // A choice for the player. Its children wait until it is chosen.
    class OptionNode : public BaseNode
    {
    public:
        int32_t GetType() const override { return OptionType; }
        BaseNode* OnTraversed(bool& deleteMe) override;
        bool TraverseChildren() const override { return false; }
        // The copy starts without a snapshot.
        BaseNode* Clone(BaseNode* parent) const override;

        NString text;
        NString section;
        NString file;
        bool isDefault = false;
        // The provider entity's variables when the option was offered, put
        // back when the player chooses it.
        NUtilMap<GenericData, NHashedString> snapshot;
    };

    // A condition; the nodes of the branch it selects take its place.
    class QueryNode : public BaseNode
    {
    public:
        ~QueryNode() override;
        int32_t GetType() const override { return QueryType; }
        BaseNode* OnTraversed(bool& deleteMe) override;
        BaseNode* Clone(BaseNode* parent) const override;

        NDefFileNode definition;
        NUtilVector<BaseNode*> trueNodes;
        NUtilVector<BaseNode*> falseNodes;
    };

    // A line of dialog: the walk stops here.
    class DialogNode : public BaseNode
    {
    public:
        int32_t GetType() const override { return DialogType; }
        BaseNode* OnTraversed(bool& deleteMe) override;
        BaseNode* Clone(BaseNode* parent) const override;

        NString text;
        NString section;
        NString file;
        bool noClose = false;
        bool noStop = false;
        bool noBreak = false;
        bool noLoc = false;
    };

    // The root of a tree: names the speaker and holds the fragments.
    class ProviderNode : public BaseNode
    {
    public:
        // The provider set on this node; for a provider node below the root,
        // whose provider is never set, the one above it, so that the nodes
        // below a nested provider still reach the conversation.
        NDialogProviderComponent* GetProvider() override;
        ProviderNode* GetProviderNode() override { return this; }
        int32_t GetType() const override { return ProviderType; }
        BaseNode* OnTraversed(bool& deleteMe) override;
        // Copies the name, not the provider.
        BaseNode* Clone(BaseNode* parent) const override;

        NString name;
        NDialogProviderComponent* provider = nullptr;
    };

    // A reusable fragment: never walked itself, its children are copied in
    // wherever a fragment reference of the same name is visited.
    class TempSrcNode : public BaseNode
    {
    public:
        int32_t GetType() const override { return TempSrcType; }
        BaseNode* OnTraversed(bool& deleteMe) override;
        bool Traverse() const override { return false; }
        bool TraverseChildren() const override { return false; }
        BaseNode* Clone(BaseNode* parent) const override;

        NString name;
    };

    // A fragment reference: replaced by copies of the fragment's children.
    class TempDestNode : public BaseNode
    {
    public:
        int32_t GetType() const override { return TempDestType; }
        BaseNode* OnTraversed(bool& deleteMe) override;
        BaseNode* Clone(BaseNode* parent) const override;

        NString name;
    };

    // One choice as the consumer shows it; node is cleared once consumed.
    struct DialogOption
    {
        NString text;
        OptionNode* node = nullptr;
    };

    // How a deferred action line reaches the dialog consumer, which runs it
    // when the dialog closes. The consumer lives above this layer and
    // installs it; the line is dropped while it is unset, and the hook drops
    // it when the handle is no live consumer.
    using DeferredActionSink = void (*)(NHandle consumer, const NString& line);
    static DeferredActionSink DeferToConsumer;

    // Fragment copies one advance may splice in before it reaches a line. A
    // fragment that refers to itself, directly or through others, would
    // otherwise be spliced in without end; past the limit a reference
    // splices nothing. Fragments that loop through a line or an option are
    // not affected: the count starts again with every advance.
    static constexpr int MaxFragmentSplices = 256;

    NDialogProviderComponent();
    ~NDialogProviderComponent() override;

    // Builds the template from a "DialogProvider" node, or extends the one
    // built by an earlier call: a "Name" replaces the speaker's name and the
    // children are appended. Events are taken as for any defined component.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Starts a conversation on a fresh copy of the template and walks to its
    // first line. False when the conversation has no line at all, and when no
    // definition built a template (then nothing is started). Refused (false)
    // while a walk of this provider is running.
    bool TryInitFromTemplate();
    // Applies the chosen option (choice < 0: none) and walks to the next
    // line; with append the line's text is added to dialogText (after a line
    // break unless noBreak). False when the conversation has ended or none
    // was started; refused (false, nothing changed) while a walk of this
    // provider is running.
    bool AdvanceDialog(int choice, bool append, bool noBreak);
    // True when there is no current line or it may be closed.
    bool CanCloseDialog() const;

    // The node for one definition node, below parent; null for tags that
    // build nothing.
    BaseNode* BuildTree_Rec(const NDefFileNode& node, BaseNode* parent);
    // Walk steps: visit and descend from node until a line other than the
    // current one (true, node on it) or the end of the tree (false, node null).
    bool RecurseDown(BaseNode*& node, bool);
    bool RecurseUp(BaseNode*& node, BaseNode* parent);

    // Text expansion with this provider as self and its consumer as other.
    void ParseVariables(NString& text);
    void ParseControls(NString& text);
    void RecParseVariables(NDefFileNode& node, NHashedString const& attribute);

    NHandle consumerHandle;
    NString speakerName;
    NString dialogText;
    NUtilVector<DialogOption> options;
    int32_t defaultOption = 0;
    ProviderNode* templateRoot = nullptr;
    ProviderNode* liveRoot = nullptr;
    DialogNode* currentNode = nullptr;
    // Read by the consumer only; nothing here sets them.
    float revealSpeed = -1.0f;
    int32_t maxLines = -1;
    int32_t minLines = -1;
    int32_t boxWidth = -1;

private:
    ProviderNode* BuildProvider(const NDefFileNode& node, BaseNode* parent);
    void BuildChildren(const NDefFileNode& node, BaseNode* built);
    // Consumes the collected options: the chosen one's children move below
    // the current line, every option node leaves the tree.
    void ConsumeOptions(int choice);
    // From node, the next node the walk may enter after it, climbing from
    // parent up; false at the end of the tree.
    static bool StepUp(BaseNode*& node, BaseNode* parent);
    // The text shown for a line.
    NString LineText(DialogNode& line);
    // Counts one fragment splice against the current advance; false once the
    // advance has used up its allowance.
    bool TakeFragmentSplice();
    void DeleteLiveTree();

    int fragmentSplicesLeft = MaxFragmentSplices;
    // Set while a walk runs. Logic run by a step that asks this provider to
    // advance or start again is refused rather than let it change the tree
    // the walk is in.
    bool walking = false;
};
