/*
 * Builds a tree of dialog nodes from a "DialogProvider" definition and walks it to produce a
 * conversation one line at a time. ApplyDefinitionData builds a template tree on the first call
 * and adds to it on later ones. TryInitFromTemplate clones the template into a live tree, and
 * AdvanceDialog walks the live tree with RecurseDown and StepUp until it stops at the next Dialog
 * node. Each node's OnTraversed either keeps the node or splices other nodes into its place and
 * asks to be deleted, so the live tree is used up as it is walked. Options met during a walk are
 * collected, and the next choice grafts the chosen option's children under the current line.
 */
#include "entity/NDialogComponent.h"

#include "content/NLocMgr.h"
#include "core/NCore.h"
#include "core/NRTTIBase.h"
#include "entity/NDialogTextExpansion.h"
#include "entity/NLocProxyComponent.h"
#include "entity/NLogicCore.h"

using BaseNode = NDialogProviderComponent::BaseNode;

// There is no sink by default, so deferred dialog actions are dropped until one is set.
NDialogProviderComponent::DeferredActionSink NDialogProviderComponent::DeferToConsumer = nullptr;

namespace
{
// Tag and attribute names, interned once on the first call to N().
struct Names
{
    NHashedString DialogProvider{"DialogProvider"};
    NHashedString Dialog{"Dialog"};
    NHashedString Option{"Option"};
    NHashedString Action{"Action"};
    NHashedString Query{"Query"};
    NHashedString TempSrc{"TempSrc"};
    NHashedString TempDest{"TempDest"};
    NHashedString True{"True"};
    NHashedString False{"False"};
    NHashedString Name{"Name"};
    NHashedString Text{"Text"};
    NHashedString Section{"Section"};
    NHashedString File{"File"};
    NHashedString NoClose{"NoClose"};
    NHashedString NoStop{"NoStop"};
    NHashedString NoBreak{"NoBreak"};
    NHashedString NoLoc{"NoLoc"};
    NHashedString Default{"Default"};
    NHashedString Defer{"Defer"};
};

const Names& N()
{
    static const Names names;
    return names;
}

// A flag is set when the attribute is there and reads "True" in any case.
bool ReadFlag(const NDefFileNode& node, NHashedString key)
{
    const auto* value = node.KeyValues.find(key);
    return value != nullptr && NHashedString(value->value.c_str()) == N().True;
}

// "File" when present, else the application's dialog string file.
NString ReadFile(const NDefFileNode& node)
{
    if (const auto* value = node.KeyValues.find(N().File))
        return value->value;
    NCore* const core = NCore::GetInstance();
    // With no core instance the file is the null string.
    return NString(core != nullptr ? core->GetDialogLocFilename() : gNullStr);
}

NString LocalizedText(const NString& file, const NString& section, const NString& key)
{
    // File, section and key are each interned before the lookup; the key is the node's own text.
    return NLocMgr::GetInstance()->GetString(NHashedString(file.c_str()), NHashedString(section.c_str()),
                                             NHashedString(key.c_str()));
}
} // namespace

// ---- BaseNode -----------------------------------------------------------------

BaseNode::~BaseNode()
{
    // Nodes taken apart by DeleteNodes already have an empty children list by this point, so this
    // call does nothing for them.
    DeleteNodes(children);
}

void BaseNode::DeleteNodes(NUtilVector<BaseNode*>& nodes)
{
    // A live tree grows a level deeper each time a conversation loops back
    // through a fragment, so the nodes are taken apart one level at a time
    // instead of by nested destructors.
    NUtilVector<BaseNode*> pending(nodes);
    // The caller's vector is emptied first, so it never holds pointers to nodes that have been
    // deleted.
    nodes.clear();
    while (pending.count > 0)
    {
        BaseNode* const node = pending[pending.count - 1];
        pending.setSize(pending.count - 1);
        if (node == nullptr)
            continue;
        for (BaseNode* const child : node->children)
            pending.push(child);
        // Emptied so that the node's destructor does not delete these children as well; this loop
        // deletes them.
        node->children.clear();
        delete node;
    }
}

NDialogProviderComponent* BaseNode::GetProvider()
{
    // The climb starts at the parent, not at this node. The nearest provider-type ancestor
    // answers, and a ProviderNode without its own pointer passes the question further up.
    for (BaseNode* above = parent; above != nullptr; above = above->parent)
    {
        if (above->GetType() == ProviderType)
            return above->GetProvider();
    }
    return nullptr;
}

NDialogProviderComponent::ProviderNode* BaseNode::GetProviderNode()
{
    // The same climb, returning the nearest provider-type ancestor's answer. TempDestNode uses it
    // to find the scope in which its fragment sources live.
    for (BaseNode* above = parent; above != nullptr; above = above->parent)
    {
        if (above->GetType() == ProviderType)
            return above->GetProviderNode();
    }
    return nullptr;
}

BaseNode* BaseNode::OnTraversed(bool&)
{
    // By default the node stays and the walk goes on into it.
    return this;
}

BaseNode* BaseNode::Clone(BaseNode* newParent) const
{
    // A deep copy: every child is cloned with the copy as its parent.
    BaseNode* const copy = new BaseNode();
    copy->parent = newParent;
    CloneChildrenInto(copy);
    return copy;
}

void BaseNode::CloneChildrenInto(BaseNode* copy) const
{
    for (const BaseNode* const child : children)
        copy->children.push(child->Clone(copy));
}

// Replaces this node in its parent's children with nodes, at the same position, and tells the
// caller to delete this node. It returns the first spliced node, else the sibling that followed
// this node, else the parent. Example: children [A, this, C] with nodes [X, Y] become [A, X, Y, C]
// and the call returns X. With no nodes they become [A, C] and it returns C. Children [A, this]
// with no nodes become [A] and it returns the parent.
BaseNode* BaseNode::SpliceInPlace(NUtilVector<BaseNode*>& nodes, bool& deleteMe)
{
    BaseNode* const above = parent;
    if (above == nullptr)
    {
        // A root has no place to hand over; it stays and the nodes go.
        DeleteNodes(nodes);
        return this;
    }
    int32_t index = above->children.find(this);
    if (index >= 0)
        above->children.erase(static_cast<uint32_t>(index), 1);
    else
        index = static_cast<int32_t>(above->children.count);
    for (uint32_t i = 0; i < nodes.count; ++i)
    {
        // Ownership of each node passes to the parent, and the caller's vector ends up empty.
        nodes[i]->parent = above;
        above->children.insert(nodes[i], static_cast<uint32_t>(index) + i);
    }
    nodes.clear();
    parent = nullptr;
    deleteMe = true;
    return static_cast<uint32_t>(index) < above->children.count ? above->children[static_cast<uint32_t>(index)]
                                                               : above;
}

// ---- The node kinds -------------------------------------------------------------

BaseNode* NDialogProviderComponent::ActionNode::OnTraversed(bool& deleteMe)
{
    if (NDialogProviderComponent* const provider = GetProvider())
    {
        // Variables are expanded in the node's text, in place, before the line is copied and run.
        provider->ParseVariables(text);
        // The logic may destroy the provider and this tree with it: nothing
        // of the node is read once it has run.
        const NString line(text);
        const NHandle self = provider->GetHandle();
        const NHandle consumer = provider->consumerHandle;
        if (defer)
        {
            // A deferred line goes to the sink together with the consumer's handle.
            if (DeferToConsumer != nullptr)
                DeferToConsumer(consumer, line);
        }
        else
        {
            // Runs now, with the provider as self and the consumer as other.
            NLogicCore::Action(line, self, consumer);
        }
        // The provider is gone, and this node with it, so nothing of the node is touched.
        if (self.Get() == nullptr)
            return nullptr;
    }
    // Any children of the action take its place. BuildTree_Rec gives actions no children, so an
    // action is usually just removed.
    NUtilVector<BaseNode*> own(children);
    children.clear();
    return SpliceInPlace(own, deleteMe);
}

BaseNode* NDialogProviderComponent::ActionNode::Clone(BaseNode* newParent) const
{
    ActionNode* const copy = new ActionNode();
    copy->parent = newParent;
    copy->text = text;
    copy->defer = defer;
    CloneChildrenInto(copy);
    return copy;
}

BaseNode* NDialogProviderComponent::OptionNode::OnTraversed(bool&)
{
    NDialogProviderComponent* const provider = GetProvider();
    // Without a provider the option is not listed.
    if (provider == nullptr)
        return this;
    provider->ParseVariables(text);
    // The expanded text serves as the localization key, and the localized label is expanded a
    // second time.
    NString label = LocalizedText(file, section, text);
    provider->ParseVariables(label);
    DialogOption option;
    option.text = label;
    // The list holds the node itself, which ConsumeOptions later detaches and deletes.
    option.node = this;
    provider->options.push(option);
    if (isDefault)
        provider->defaultOption = static_cast<int32_t>(provider->options.count) - 1;
    snapshot.clear();
    // The data component's variables as they stand when the option is listed; they are restored if
    // this option is chosen. Without a data component the snapshot stays empty.
    if (NDataComponent* const data = Resolve<NDataComponent>(provider))
        snapshot = data->values;
    return this;
}

BaseNode* NDialogProviderComponent::OptionNode::Clone(BaseNode* newParent) const
{
    // The snapshot is not copied, because it is taken afresh at each visit.
    OptionNode* const copy = new OptionNode();
    copy->parent = newParent;
    copy->text = text;
    copy->section = section;
    copy->file = file;
    copy->isDefault = isDefault;
    CloneChildrenInto(copy);
    return copy;
}

NDialogProviderComponent::QueryNode::~QueryNode()
{
    // The branches are not among the children, so they are freed here.
    DeleteNodes(trueNodes);
    DeleteNodes(falseNodes);
}

BaseNode* NDialogProviderComponent::QueryNode::OnTraversed(bool& deleteMe)
{
    bool holds = false;
    // Variables are expanded in a copy, so definition stays exactly as it was built.
    NDefFileNode condition(definition);
    if (NDialogProviderComponent* const provider = GetProvider())
    {
        provider->RecParseVariables(condition, N().Text);
        const NHandle self = provider->GetHandle();
        holds = NLogicCore::QueryAmbiguous(condition, self, provider->consumerHandle);
        // The query's logic destroyed the provider, so the walk stops without touching this node.
        if (self.Get() == nullptr)
            return nullptr;
    }
    else
    {
        // Without a provider the query is evaluated with null handles and no expansion.
        holds = NLogicCore::QueryAmbiguous(condition, NHandle(), NHandle());
    }
    // The chosen branch is moved out of its list to take the query's place, and the other branch
    // is deleted at once.
    NUtilVector<BaseNode*> taken(holds ? trueNodes : falseNodes);
    (holds ? trueNodes : falseNodes).clear();
    DeleteNodes(holds ? falseNodes : trueNodes);
    return SpliceInPlace(taken, deleteMe);
}

BaseNode* NDialogProviderComponent::QueryNode::Clone(BaseNode* newParent) const
{
    QueryNode* const copy = new QueryNode();
    copy->parent = newParent;
    copy->definition = definition;
    // Branch nodes are given the query copy as their parent, matching how BuildTree_Rec builds
    // them.
    for (const BaseNode* const node : trueNodes)
        copy->trueNodes.push(node->Clone(copy));
    for (const BaseNode* const node : falseNodes)
        copy->falseNodes.push(node->Clone(copy));
    CloneChildrenInto(copy);
    return copy;
}

BaseNode* NDialogProviderComponent::DialogNode::OnTraversed(bool&)
{
    // Slots are filled at the first visit, so a line keeps the values it
    // was first shown with.
    if (NDialogProviderComponent* const provider = GetProvider())
        provider->ParseVariables(text);
    return this;
}

BaseNode* NDialogProviderComponent::DialogNode::Clone(BaseNode* newParent) const
{
    DialogNode* const copy = new DialogNode();
    copy->parent = newParent;
    copy->text = text;
    copy->section = section;
    copy->file = file;
    copy->noClose = noClose;
    copy->noStop = noStop;
    copy->noBreak = noBreak;
    copy->noLoc = noLoc;
    CloneChildrenInto(copy);
    return copy;
}

NDialogProviderComponent* NDialogProviderComponent::ProviderNode::GetProvider()
{
    // Returns the node's own pointer when it is set; TryInitFromTemplate sets it on the live root,
    // because Clone does not copy it.
    if (provider != nullptr)
        return provider;
    return BaseNode::GetProvider();
}

BaseNode* NDialogProviderComponent::ProviderNode::OnTraversed(bool&)
{
    // Expands the provider's name in place; AdvanceDialog later shows liveRoot's name as the
    // speaker.
    if (NDialogProviderComponent* const owner = GetProvider())
        owner->ParseVariables(name);
    return this;
}

BaseNode* NDialogProviderComponent::ProviderNode::Clone(BaseNode* newParent) const
{
    ProviderNode* const copy = new ProviderNode();
    copy->parent = newParent;
    copy->name = name;
    CloneChildrenInto(copy);
    return copy;
}

BaseNode* NDialogProviderComponent::TempSrcNode::OnTraversed(bool&)
{
    // Only the name is expanded, and the node stays where it is.
    if (NDialogProviderComponent* const provider = GetProvider())
        provider->ParseVariables(name);
    return this;
}

BaseNode* NDialogProviderComponent::TempSrcNode::Clone(BaseNode* newParent) const
{
    TempSrcNode* const copy = new TempSrcNode();
    copy->parent = newParent;
    copy->name = name;
    CloneChildrenInto(copy);
    return copy;
}

// Replaces itself with fresh clones of the children of the first TempSrc whose name matches. The
// search covers only the direct children of the nearest provider node. Each expansion uses up one
// splice of the allowance that AdvanceDialog resets. When no splice is left or no source matches,
// the destination is removed with nothing in its place, so a fragment that reaches its own source
// again stops growing the tree.
BaseNode* NDialogProviderComponent::TempDestNode::OnTraversed(bool& deleteMe)
{
    NDialogProviderComponent* const provider = GetProvider();
    if (provider != nullptr)
        provider->ParseVariables(name);
    NUtilVector<BaseNode*> copies;
    ProviderNode* const scope = GetProviderNode();
    if (scope != nullptr && provider != nullptr)
    {
        for (const BaseNode* const candidate : scope->children)
        {
            if (candidate->GetType() != TempSrcType || static_cast<const TempSrcNode*>(candidate)->name != name)
                continue;
            if (provider->TakeFragmentSplice())
            {
                for (const BaseNode* const node : candidate->children)
                    copies.push(node->Clone(nullptr));
            }
            // Only the first source of that name is used, whether or not a splice was left.
            break;
        }
    }
    return SpliceInPlace(copies, deleteMe);
}

BaseNode* NDialogProviderComponent::TempDestNode::Clone(BaseNode* newParent) const
{
    TempDestNode* const copy = new TempDestNode();
    copy->parent = newParent;
    copy->name = name;
    CloneChildrenInto(copy);
    return copy;
}

// ---- The provider -----------------------------------------------------------------

NDialogProviderComponent::NDialogProviderComponent() = default;

NDialogProviderComponent::~NDialogProviderComponent()
{
    // The live tree goes first, then the template. Both pass through DeleteNodes, so deep trees
    // are freed without recursion.
    DeleteLiveTree();
    NUtilVector<BaseNode*> roots;
    roots.push(templateRoot);
    templateRoot = nullptr;
    BaseNode::DeleteNodes(roots);
}

NHashedString NDialogProviderComponent::GetSerialDataTag() const
{
    static const NHashedString tag("DialogProvider");
    return tag;
}

// Nothing of the dialog is written to the saved state.
void NDialogProviderComponent::CollateSerialData(NDefFileNode&) {}

void NDialogProviderComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    // Nodes with any other tag add only their events.
    if (node.bInvalid || node.NodeName != N().DialogProvider)
        return;
    if (templateRoot == nullptr)
    {
        templateRoot = BuildProvider(node, nullptr);
        return;
    }
    // A later "DialogProvider" node renames the template when it has a "Name" and appends its
    // children to it.
    if (const auto* name = node.KeyValues.find(N().Name))
        templateRoot->name = name->value;
    BuildChildren(node, templateRoot);
}

void NDialogProviderComponent::BuildChildren(const NDefFileNode& node, BaseNode* built)
{
    for (const NDefFileNode& child : node.Children)
    {
        // A child with an unknown tag builds as null and is skipped, together with its whole
        // subtree.
        if (BaseNode* const childNode = BuildTree_Rec(child, built))
            built->children.push(childNode);
    }
}

NDialogProviderComponent::ProviderNode* NDialogProviderComponent::BuildProvider(const NDefFileNode& node,
                                                                                BaseNode* parent)
{
    ProviderNode* const built = new ProviderNode();
    built->parent = parent;
    if (const auto* name = node.KeyValues.find(N().Name))
        built->name = name->value;
    BuildChildren(node, built);
    return built;
}

BaseNode* NDialogProviderComponent::BuildTree_Rec(const NDefFileNode& node, BaseNode* parent)
{
    const Names& n = N();
    const NHashedString tag = node.NodeName;
    if (tag == n.DialogProvider)
        return BuildProvider(node, parent);
    if (tag == n.Dialog)
    {
        DialogNode* const built = new DialogNode();
        built->parent = parent;
        built->text = node.GetKeyValue(n.Text);
        built->section = node.GetKeyValue(n.Section);
        built->file = ReadFile(node);
        built->noClose = ReadFlag(node, n.NoClose);
        built->noStop = ReadFlag(node, n.NoStop);
        built->noBreak = ReadFlag(node, n.NoBreak);
        built->noLoc = ReadFlag(node, n.NoLoc);
        BuildChildren(node, built);
        return built;
    }
    if (tag == n.Option)
    {
        OptionNode* const built = new OptionNode();
        built->parent = parent;
        built->text = node.GetKeyValue(n.Text);
        built->section = node.GetKeyValue(n.Section);
        built->file = ReadFile(node);
        built->isDefault = ReadFlag(node, n.Default);
        BuildChildren(node, built);
        return built;
    }
    if (tag == n.Action)
    {
        ActionNode* const built = new ActionNode();
        built->parent = parent;
        built->text = node.GetKeyValue(n.Text);
        built->defer = ReadFlag(node, n.Defer);
        // Action nodes take no children from the definition.
        return built;
    }
    if (tag == n.Query)
    {
        QueryNode* const built = new QueryNode();
        built->parent = parent;
        // The whole node is kept for evaluation. Only the children of "True" and "False" become
        // branches; the query's other children are left out of the tree.
        built->definition = node;
        for (const NDefFileNode& branch : node.Children)
        {
            NUtilVector<BaseNode*>* const list = branch.NodeName == n.True    ? &built->trueNodes
                                                 : branch.NodeName == n.False ? &built->falseNodes
                                                                              : nullptr;
            if (list == nullptr)
                continue;
            for (const NDefFileNode& child : branch.Children)
            {
                // Branch nodes have the query as their parent but stay out of its children until
                // QueryNode::OnTraversed splices the chosen branch in.
                if (BaseNode* const childNode = BuildTree_Rec(child, built))
                    list->push(childNode);
            }
        }
        return built;
    }
    if (tag == n.TempSrc)
    {
        TempSrcNode* const built = new TempSrcNode();
        built->parent = parent;
        built->name = node.GetKeyValue(n.Name);
        // The source name is expanded at build time, using the handles of that moment, and again
        // when it is traversed.
        ParseVariables(built->name);
        BuildChildren(node, built);
        return built;
    }
    if (tag == n.TempDest)
    {
        TempDestNode* const built = new TempDestNode();
        built->parent = parent;
        built->name = node.GetKeyValue(n.Name);
        // A destination has no children of its own; its content comes from the matching source
        // when it is traversed.
        return built;
    }
    return nullptr;
}

void NDialogProviderComponent::DeleteLiveTree()
{
    // Options point into the live tree and currentNode lies inside it, so both are reset before
    // the tree goes.
    options.clear();
    defaultOption = 0;
    currentNode = nullptr;
    NUtilVector<BaseNode*> roots;
    roots.push(liveRoot);
    liveRoot = nullptr;
    BaseNode::DeleteNodes(roots);
}

bool NDialogProviderComponent::TryInitFromTemplate()
{
    // Logic run by a dialog step must not pull the tree away from under the
    // walk that runs it.
    if (walking)
        return false;
    // Any running conversation is discarded first; with no template there is then none at all.
    DeleteLiveTree();
    if (templateRoot == nullptr)
        return false;
    // The clone's provider pointer is set here. A choice of -1 consumes nothing, and with
    // currentNode cleared the walk starts at the root.
    liveRoot = static_cast<ProviderNode*>(templateRoot->Clone(nullptr));
    liveRoot->provider = this;
    return AdvanceDialog(-1, false, false);
}

bool NDialogProviderComponent::TakeFragmentSplice()
{
    // Counts down from MaxFragmentSplices, which is reset at the start of each AdvanceDialog.
    if (fragmentSplicesLeft <= 0)
        return false;
    --fragmentSplicesLeft;
    return true;
}

// Detaches and deletes every listed option node; the caller must have a current line set. The
// option at index choice first restores the data component's variables from its snapshot and hands
// its children to the current line, so that the next walk enters them. A choice that is out of
// range consumes every option and grafts nothing.
void NDialogProviderComponent::ConsumeOptions(int choice)
{
    for (uint32_t i = 0; i < options.count; ++i)
    {
        OptionNode* const node = options[i].node;
        if (node == nullptr)
            continue;
        options[i].node = nullptr;
        if (static_cast<int>(i) == choice)
        {
            if (NDataComponent* const data = Resolve<NDataComponent>(this))
                data->values = node->snapshot;
        }
        if (node->parent != nullptr)
            node->parent->children.removeElement(node);
        node->parent = nullptr;
        if (static_cast<int>(i) == choice)
        {
            for (BaseNode* const child : node->children)
            {
                child->parent = currentNode;
                currentNode->children.push(child);
            }
            node->children.clear();
        }
        NUtilVector<BaseNode*> gone;
        gone.push(node);
        BaseNode::DeleteNodes(gone);
    }
}

NString NDialogProviderComponent::LineText(DialogNode& line)
{
    // NoLoc lines show their own text, while other lines use it as the localization key. The text
    // is expanded again after the lookup. A literal backslash-n triggers escape resolution, and
    // "<img>" triggers markup resolution.
    NString text = line.noLoc ? line.text : LocalizedText(line.file, line.section, line.text);
    ParseVariables(text);
    if (text.Find(NString("\\n")) >= 0)
        text = NString::ResolveEscapeChars(text);
    if (text.Find(NString("<img>")) >= 0)
        text = NString::ResolveMarkup(text);
    return text;
}

// Moves on to the next line. A choice of 0 or more picks an option of the current line. With
// append, the new text is added to dialogText instead of replacing it, joined by a line break
// unless noBreak is set. Returns true when a line is shown. Returns false when the conversation
// has ended, there is no live tree, or a walk is already running.
bool NDialogProviderComponent::AdvanceDialog(int choice, bool append, bool noBreak)
{
    if (walking)
        return false;
    const NHandle self = GetHandle();
    // One splice allowance per call, shared by a whole NoStop chain.
    fragmentSplicesLeft = MaxFragmentSplices;
    // A line marked NoStop chains into the next one; the chain runs here as a
    // loop so that a long chain needs no stack, and shares one splice allowance.
    for (;;)
    {
        if (liveRoot == nullptr)
        {
            options.clear();
            defaultOption = 0;
            currentNode = nullptr;
            return false;
        }
        BaseNode* node = currentNode != nullptr ? static_cast<BaseNode*>(currentNode) : liveRoot;
        // Options are consumed only while a line is current; the first step from the root has
        // none.
        if (currentNode != nullptr && choice >= 0)
            ConsumeOptions(choice);
        options.clear();
        defaultOption = 0;

        walking = true;
        // node is moved to where the walk stopped, which is a Dialog node whenever the walk
        // returns true.
        const bool stopped = RecurseDown(node, false);
        // The logic a step ran may have destroyed this component.
        if (self.Get() == nullptr)
            return false;
        walking = false;
        if (!stopped)
        {
            // There is no further line: the conversation has ended, and CanCloseDialog now allows
            // closing.
            currentNode = nullptr;
            return false;
        }

        DialogNode* const line = static_cast<DialogNode*>(node);
        currentNode = line;
        speakerName = liveRoot->name;
        const NString text = LineText(*line);
        if (!append)
        {
            dialogText = text;
        }
        else if (!text.IsEmpty())
        {
            if (!noBreak)
                dialogText += "\n";
            dialogText += text;
        }
        if (!line->noStop)
            return true;
        // A chained line takes no choice, is appended, and is joined using the NoBreak flag of the
        // line just shown. For example, "Hi" marked NoStop and NoBreak followed by "there" gives
        // "Hithere"; without NoBreak the result is "Hi", a line break, and "there".
        choice = -1;
        append = true;
        noBreak = line->noBreak;
    }
}

bool NDialogProviderComponent::CanCloseDialog() const
{
    return currentNode == nullptr || !currentNode->noClose;
}

// Finds where the walk continues after node's subtree: the next traversable sibling after node in
// above, or else the same search one level up. On success node is set to that sibling. At the top
// node becomes null and the result is false. A node not found among the children makes the search
// start at the first child, and a parent whose TraverseChildren is false is passed over.
bool NDialogProviderComponent::StepUp(BaseNode*& node, BaseNode* above)
{
    while (above != nullptr)
    {
        const int32_t index = above->children.find(node);
        if (above->TraverseChildren())
        {
            for (uint32_t i = index >= 0 ? static_cast<uint32_t>(index) + 1 : 0; i < above->children.count; ++i)
            {
                if (above->children[i]->Traverse())
                {
                    node = above->children[i];
                    return true;
                }
            }
        }
        node = above;
        above = above->parent;
    }
    node = nullptr;
    return false;
}

bool NDialogProviderComponent::RecurseUp(BaseNode*& node, BaseNode* parent)
{
    // Steps past node's subtree and walks on down from there.
    if (!StepUp(node, parent))
        return false;
    return RecurseDown(node, false);
}

// Walks forward from node in tree order, visiting each node it enters. It returns true, with node
// left on it, when it enters a Dialog node other than the current line. It returns false when the
// tree runs out or the component is destroyed. The second parameter is unused.
bool NDialogProviderComponent::RecurseDown(BaseNode*& node, bool)
{
    const NHandle self = GetHandle();
    // One pass per node entered; going down and up are steps of this loop
    // rather than nested calls, so a long walk needs no stack.
    while (node != nullptr)
    {
        // Visit, and visit again whatever a visit hands on to, until a visit
        // keeps its own node.
        bool climb = false;
        for (;;)
        {
            BaseNode* const visited = node;
            // Recorded before the visit, because splicing clears the node's parent.
            BaseNode* const formerParent = visited->parent;
            bool deleteMe = false;
            BaseNode* const next = visited->OnTraversed(deleteMe);
            if (self.Get() == nullptr)
            {
                node = nullptr;
                return false;
            }
            // A node that spliced itself out is deleted here, after its OnTraversed has returned.
            if (deleteMe)
                delete visited;
            if (next == visited)
                break;
            if (deleteMe && next == formerParent && next != nullptr)
            {
                // Nothing took the removed node's place: it was the last of
                // its parent's children, so the walk goes on after the
                // parent. Entering the parent again would walk its earlier
                // children a second time and show lines already shown.
                node = formerParent;
                climb = true;
                break;
            }
            // A replacement, either the first spliced node or the next sibling, is visited in
            // turn.
            node = next;
            if (node == nullptr)
                return false;
        }

        if (!climb)
        {
            // The current line itself is passed through, so a walk that starts from it moves on to
            // its children and beyond.
            if (node->GetType() == DialogType && node != currentNode)
                return true;
            BaseNode* firstChild = nullptr;
            if (node->TraverseChildren())
            {
                for (BaseNode* const child : node->children)
                {
                    if (child->Traverse())
                    {
                        firstChild = child;
                        break;
                    }
                }
            }
            if (firstChild != nullptr)
            {
                node = firstChild;
                continue;
            }
        }
        // With no child to enter, or after climbing, the walk continues after node's subtree.
        if (!StepUp(node, node->parent))
            return false;
    }
    return false;
}

void NDialogProviderComponent::ParseVariables(NString& text)
{
    // The expansion uses the provider's handle, the consumer's handle and the loc proxy component
    // resolved from this one, and writes into text.
    NDialogTextExpansion(GetHandle(), consumerHandle, Resolve<NLocProxyComponent>(this)).ParseVariables(text);
}

void NDialogProviderComponent::ParseControls(NString& text)
{
    // Needs no handles, so it goes straight to the static expansion.
    NDialogTextExpansion::ParseControls(text);
}

void NDialogProviderComponent::RecParseVariables(NDefFileNode& node, NHashedString const& attribute)
{
    // Uses the same context as ParseVariables, applied to the named attribute throughout the node.
    NDialogTextExpansion(GetHandle(), consumerHandle, Resolve<NLocProxyComponent>(this))
        .RecParseVariables(node, attribute);
}
