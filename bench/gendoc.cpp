// Writes a synthetic Quarrix document for benchmarks: several node types with
// 2-5 fields, notes of a paragraph or two with non-ASCII text, depth up to 8,
// one parent with 10,000 children and about 1% clones. Budget nodes (about a
// fifth) hold two math fields, a sum over their children and a share of their
// parent's total, with the values those equations give. The text is in the
// program's canonical layout, so a load and save must reproduce it exactly.
// The parent of many children is the first child of the top node; with
// --branch, the second child of the top node is a folder whose branch holds
// exactly that many nodes (for copy and paste timings). Documents have at
// least 20,000 nodes unless --exact is given.
//
// usage: gendoc [--siblings N] [--branch N] [--exact] NODES OUTFILE [SEED]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Node
{
    int type = 0;
    int depth = 0;
    std::uint32_t parent = 0;
    std::string id;
    std::vector<std::uint32_t> children;
    std::vector<std::pair<const char *, std::string>> data; // sorted by key
};

const char *const words[] = {
    "the",
    "outline",
    "node",
    "caf\\u00e9",
    "na\\u00efve",
    "Gr\\u00fc\\u00dfe",
    "\\u65e5\\u672c\\u8a9e",
    "tree",
    "field",
    "summary",
    "quarterly",
    "budget",
    "\\u03a9mega",
    "r\\u00e9sum\\u00e9",
    "meeting",
    "draft",
    "review",
    "and",
    "of",
    "with",
    "\\u00e5ngstr\\u00f6m",
    "plan",
    "notes",
    "\\u0436\\u0443\\u0440\\u043d\\u0430\\u043b",
    "item",
    "for",
    "project",
    "deadline",
    "\\ud83d\\ude00",
    "data",
    "value",
    "list",
    "the",
    "a",
    "to",
};
constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));

struct Type
{
    const char *name;
    const char *record;
};

// type records in canonical form, sorted by name
const Type types[] = {
    {"BOOK",
     "{\n\"fields\": [\n{\n\"fieldname\": \"Title\",\n\"fieldtype\": "
     "\"Text\"\n},\n{\n\"fieldname\": "
     "\"Author\",\n\"fieldtype\": \"Text\"\n},\n{\n\"fieldname\": \"Rating\",\n\"fieldtype\": "
     "\"Number\",\n\"format\": \"#.#\"\n},\n{\n\"fieldname\": \"Notes\",\n\"fieldtype\": "
     "\"Text\",\n"
     "\"lines\": 4\n}\n],\n\"formatname\": \"BOOK\",\n\"icon\": \"book\",\n\"outputlines\": [\n"
     "\"{*Title*} by {*Author*}\",\n\"{*Notes*}\"\n],\n\"titleline\": \"{*Title*}\"\n}"},
    {"BUDGET",
     "{\n\"fields\": [\n{\n\"fieldname\": \"Name\",\n\"fieldtype\": \"Text\"\n},\n{\n"
     "\"fieldname\": \"Amount\",\n\"fieldtype\": \"Number\",\n\"format\": \"#\"\n},\n{\n"
     "\"eqn\": \"sum({*&Total*}) + {*Amount*}\",\n\"fieldname\": \"Total\",\n\"fieldtype\": "
     "\"Math\",\n\"format\": \"#\"\n},\n{\n\"eqn\": \"{*Total*} * 100 // {**Total*} if "
     "{**Total*} else 0\",\n\"fieldname\": \"Share\",\n\"fieldtype\": \"Math\",\n\"format\": "
     "\"#\"\n}\n],\n\"formatname\": \"BUDGET\",\n\"outputlines\": [\n\"{*Name*}: {*Total*} "
     "({*Share*}%)\"\n],\n\"titleline\": \"{*Name*}\"\n}"},
    {"CONTACT",
     "{\n\"fields\": [\n{\n\"fieldname\": \"Name\",\n\"fieldtype\": "
     "\"Text\"\n},\n{\n\"fieldname\": "
     "\"Email\",\n\"fieldtype\": \"Text\"\n},\n{\n\"fieldname\": \"Phone\",\n\"fieldtype\": "
     "\"Text\"\n},\n{\n\"fieldname\": \"Notes\",\n\"fieldtype\": \"Text\",\n\"lines\": 4\n}\n],\n"
     "\"formatname\": \"CONTACT\",\n\"outputlines\": [\n\"{*Name*}\",\n\"{*Email*} {*Phone*}\",\n"
     "\"{*Notes*}\"\n],\n\"titleline\": \"{*Name*}\"\n}"},
    {"FOLDER",
     "{\n\"fields\": [\n{\n\"fieldname\": \"Name\",\n\"fieldtype\": "
     "\"Text\"\n},\n{\n\"fieldname\": "
     "\"Notes\",\n\"fieldtype\": \"Text\",\n\"lines\": 4\n}\n],\n\"formatname\": \"FOLDER\",\n"
     "\"icon\": \"folder\",\n\"outputlines\": [\n\"{*Name*}\",\n\"{*Notes*}\"\n],\n\"titleline\": "
     "\"{*Name*}\"\n}"},
    {"TASK",
     "{\n\"childtype\": \"TASK\",\n\"fields\": [\n{\n\"fieldname\": \"Name\",\n\"fieldtype\": "
     "\"Text\"\n},\n"
     "{\n\"fieldname\": \"Status\",\n\"fieldtype\": \"Choice\",\n\"format\": \"open/doing/done\",\n"
     "\"init\": \"open\"\n},\n{\n\"fieldname\": \"Due\",\n\"fieldtype\": \"Date\",\n\"format\": "
     "\"%B %-d, %Y\"\n},\n{\n\"fieldname\": \"Priority\",\n\"fieldtype\": \"Number\",\n\"format\": "
     "\"#\"\n},\n{\n\"fieldname\": \"Notes\",\n\"fieldtype\": \"Text\",\n\"lines\": 4\n}\n],\n"
     "\"formatname\": \"TASK\",\n\"outputlines\": [\n\"{*Name*} "
     "({*Status*})\",\n\"{*Notes*}\"\n],\n"
     "\"titleline\": \"{*Name*}\"\n}"},
};
enum { Book, Budget, Contact, Folder, Task };

std::mt19937_64 rng;

int randInt(int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

std::string sentence(int minWords, int maxWords)
{
    std::string text;
    const int n = randInt(minWords, maxWords);
    for (int i = 0; i < n; ++i) {
        if (i)
            text += ' ';
        text += words[randInt(0, wordCount - 1)];
    }
    return text;
}

std::string notes()
{
    std::string text = sentence(13, 21) + ".";
    if (randInt(0, 2) == 0)
        text += "\\n\\n" + sentence(6, 14) + ".";
    return text;
}

void fillData(Node &node, std::uint32_t index)
{
    const std::string title = sentence(2, 4) + " " + std::to_string(index);
    switch (node.type) {
    case Book:
        node.data = {{"Author", sentence(2, 2)},
                     {"Notes", notes()},
                     {"Rating", std::to_string(randInt(1, 5))},
                     {"Title", title}};
        break;
    case Contact:
        node.data = {{"Email", "person" + std::to_string(index) + "@example.org"},
                     {"Name", title},
                     {"Notes", notes()},
                     {"Phone", "+49 30 " + std::to_string(1000000 + index)}};
        break;
    case Folder:
        node.data = {{"Name", title}, {"Notes", notes()}};
        break;
    case Budget: // the math values are filled in once the tree is complete
        node.data = {{"Amount", std::to_string(randInt(1, 1000))},
                     {"Name", title},
                     {"Share", ""},
                     {"Total", ""}};
        break;
    default:
        node.data = {{"Due", "2027-0" + std::to_string(randInt(1, 9)) + "-1"
                                 + std::to_string(randInt(0, 9))},
                     {"Name", title},
                     {"Notes", notes()},
                     {"Priority", std::to_string(randInt(1, 5))},
                     {"Status", randInt(0, 1) ? "open" : "done"}};
    }
}

std::string randomId()
{
    static const char hex[] = "0123456789abcdef";
    std::string id(32, '0');
    for (char &c : id)
        c = hex[rng() & 15];
    id[12] = '1';
    return id;
}

// Adds nodes next..end-1 under the given folders and the folders among them.
void grow(std::vector<Node> &nodes,
          std::vector<std::uint32_t> &parents,
          std::uint32_t next,
          std::uint32_t end)
{
    for (; next < end; ++next) {
        // recent folders are likelier parents, which gives bushy branches up to depth 8
        const std::size_t pick = parents.size() > 64 && randInt(0, 3)
                                     ? parents.size() - 1 - std::size_t(randInt(0, 63))
                                     : std::size_t(randInt(0, int(parents.size()) - 1));
        const std::uint32_t parent = parents[pick];
        Node &node = nodes[next];
        node.depth = nodes[parent].depth + 1;
        node.parent = parent;
        nodes[parent].children.push_back(next);
        const int roll = randInt(0, 9);
        node.type = roll < 3 && node.depth < 8 ? Folder
                    : roll < 5                 ? Task
                    : roll < 7                 ? Budget
                    : roll < 9                 ? Contact
                                               : Book;
        if (node.type == Folder || (node.type == Budget && node.depth < 8))
            parents.push_back(next);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    long siblings = 10000;
    long branch = 0;
    bool exact = false;
    std::vector<const char *> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--exact")
            exact = true;
        else if ((arg == "--siblings" || arg == "--branch") && i + 1 < argc)
            (arg == "--siblings" ? siblings : branch) = std::max(0L, std::atol(argv[++i]));
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2 || siblings < 1) {
        std::fprintf(stderr,
                     "usage: gendoc [--siblings N] [--branch N] [--exact] NODES OUTFILE [SEED]\n");
        return 2;
    }
    const long count = exact ? std::max(std::atol(args[0]), siblings + branch + 2)
                             : std::max({20000L, std::atol(args[0]), siblings + branch + 10000});
    rng.seed(args.size() > 2 ? std::strtoull(args[2], nullptr, 10) : 20261215);

    std::vector<Node> nodes(static_cast<std::size_t>(count));
    for (auto &node : nodes)
        node.id = randomId();
    // node 0 is the top node; node 1 the parent of the sibling tasks
    nodes[0].type = Folder;
    nodes[1].type = Folder;
    nodes[1].depth = 1;
    nodes[0].children.push_back(1);
    std::vector<std::uint32_t> parents{0};
    std::uint32_t next = 2;
    for (long i = 0; i < siblings; ++i, ++next) {
        nodes[next].type = Task;
        nodes[next].depth = 2;
        nodes[1].children.push_back(next);
    }
    const std::uint32_t firstFree = next;
    if (branch > 0) {
        // its folders are kept apart, so no later node joins the branch
        const std::uint32_t root = next++;
        nodes[root].type = Folder;
        nodes[root].depth = 1;
        nodes[0].children.push_back(root);
        std::vector<std::uint32_t> branchParents{root};
        grow(nodes, branchParents, next, root + std::uint32_t(branch));
        next = root + std::uint32_t(branch);
    }
    grow(nodes, parents, next, std::uint32_t(count));
    // about 1% clones: a leaf appears under a second folder as well
    const long clones = count / 100;
    for (long i = 0; i < clones; ++i) {
        const std::uint32_t leaf
            = std::uint32_t(randInt(int(firstFree) + (branch > 0 ? 1 : 0), int(count) - 1));
        const std::uint32_t folder = parents[std::size_t(randInt(1, int(parents.size()) - 1))];
        // budgets stay single so that their parent is the one they were made under
        if (!nodes[leaf].children.empty() || folder == leaf || nodes[leaf].type == Budget)
            continue;
        auto &list = nodes[folder].children;
        if (std::find(list.begin(), list.end(), leaf) == list.end())
            list.push_back(leaf);
    }
    for (std::uint32_t i = 0; i < std::uint32_t(count); ++i)
        fillData(nodes[i], i);
    // children come after their parents, so one backward pass sums every branch
    std::vector<long long> totals(static_cast<std::size_t>(count), 0);
    for (std::uint32_t i = std::uint32_t(count); i-- > 0;) {
        Node &node = nodes[i];
        if (node.type != Budget)
            continue;
        long long total = std::stoll(node.data[0].second);
        for (std::uint32_t child : node.children) {
            if (nodes[child].type == Budget)
                total += totals[child];
        }
        totals[i] = total;
        node.data[3].second = std::to_string(total);
    }
    for (std::uint32_t i = 0; i < std::uint32_t(count); ++i) {
        Node &node = nodes[i];
        if (node.type != Budget)
            continue;
        const bool parentBudget = nodes[node.parent].type == Budget;
        const long long parentTotal = parentBudget ? totals[node.parent] : 0;
        node.data[2].second = std::to_string(parentTotal ? totals[i] * 100 / parentTotal : 0);
    }

    std::vector<std::uint32_t> order(static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < std::uint32_t(count); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return nodes[a].id < nodes[b].id; });

    FILE *out = std::fopen(args[1], "wb");
    if (!out) {
        std::perror(args[1]);
        return 1;
    }
    std::fputs("{\n\"formats\": [\n", out);
    for (std::size_t i = 0; i < sizeof(types) / sizeof(types[0]); ++i)
        std::fprintf(out, "%s%s\n", types[i].record,
                     i + 1 < sizeof(types) / sizeof(types[0]) ? "," : "");
    std::fputs("],\n\"nodes\": [\n", out);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Node &node = nodes[order[k]];
        std::fputs("{\n\"children\": [", out);
        for (std::size_t c = 0; c < node.children.size(); ++c)
            std::fprintf(out, "%s\n\"%s\"", c ? "," : "", nodes[node.children[c]].id.c_str());
        std::fputs(node.children.empty() ? "],\n\"data\": {" : "\n],\n\"data\": {", out);
        for (std::size_t d = 0; d < node.data.size(); ++d)
            std::fprintf(out, "%s\n\"%s\": \"%s\"", d ? "," : "", node.data[d].first,
                         node.data[d].second.c_str());
        std::fprintf(out, "%s,\n\"format\": \"%s\",\n\"uid\": \"%s\"\n}%s\n",
                     node.data.empty() ? "}" : "\n}", types[node.type].name, node.id.c_str(),
                     k + 1 < order.size() ? "," : "");
    }
    std::fprintf(
        out, "],\n\"properties\": {\n\"qxversion\": \"3.1.3\",\n\"topnodes\": [\n\"%s\"\n]\n}\n}",
        nodes[0].id.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
