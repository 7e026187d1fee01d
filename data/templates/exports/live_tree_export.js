// Quarrix live tree view.
// Shows a Quarrix document as an expandable tree of node titles and the
// formatted output of the selected node. The page either embeds the
// document (a JSON script element) or names the document file through the
// variables dataFilePath and dataFileName, and then fetches it.
//
// The first part holds the pure logic (reading the document, formatting
// titles and output lines); it needs no DOM, so Node.js can load it for
// tests. The second part drives the page.

var QuarrixLiveTree = (function () {
    "use strict";

    var FILE_INFO_TYPE = "INT_QX_FILE_DATA_FORM";
    var FILE_INFO_FIELDS = ["File_Name", "File_Path", "File_Size", "File_Mod_Date",
        "File_Mod_Time", "File_Owner", "Page_Number", "Number_of_Pages"];
    var DEFAULT_SEPARATOR = ", ";
    var LINE_BREAK = "<br />";
    var ERROR_TEXT = "#####";
    // Descendant counts stop after this many steps, so that a document with
    // a cycle or a huge level number cannot hang the page.
    var COUNT_BUDGET = 5000000;

    function unicodeRegExps() {
        try {
            return new RegExp("^\\p{L}$", "u").test("\u00e9");
        } catch (e) {
            return false;
        }
    }

    // Field names may use letters and digits of any script; engines without
    // Unicode property escapes fall back to ASCII names.
    var UNICODE = unicodeRegExps();
    var REF_SOURCE = "\\{\\*(\\*+|\\?|!|&|#)?(" +
        (UNICODE ? "[\\p{L}\\p{N}_.\\-]" : "[\\w.\\-]") + "+)\\*\\}";
    var REF_FLAGS = UNICODE ? "gu" : "g";
    var COUNT_NAME = UNICODE ? new RegExp("^([^\\p{Nd}]+)(\\p{Nd}+)$", "u") : /^(\D+)(\d+)$/;
    var ONE_DIGIT = UNICODE ? new RegExp("^\\p{Nd}$", "u") : /^\d$/;
    var BREAK_TAG = /<br\s*\/?>/i;
    var BREAK_TAGS = /<br\s*\/?>/gi;
    var ANY_TAG = /<[^\n]*?>/g;
    var TRAILING_BREAK = /<(br|BR|hr|HR)[\s\/]*>$/;
    var ENTITY = /&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);/g;

    var NAMED_ENTITIES = {
        amp: "&", lt: "<", gt: ">", quot: "\"", apos: "'", nbsp: "\u00a0",
        shy: "\u00ad", copy: "\u00a9", reg: "\u00ae", trade: "\u2122",
        hellip: "\u2026", mdash: "\u2014", ndash: "\u2013", bull: "\u2022",
        middot: "\u00b7", lsquo: "\u2018", rsquo: "\u2019", ldquo: "\u201c",
        rdquo: "\u201d", laquo: "\u00ab", raquo: "\u00bb", euro: "\u20ac",
        pound: "\u00a3", yen: "\u00a5", cent: "\u00a2", sect: "\u00a7",
        para: "\u00b6", deg: "\u00b0", times: "\u00d7", divide: "\u00f7",
        plusmn: "\u00b1", frac12: "\u00bd", frac14: "\u00bc", frac34: "\u00be"
    };

    // Named entities outside the table above; the page sets a decoder that
    // asks the browser.
    var entityDecoder = null;

    function setEntityDecoder(decoder) {
        entityDecoder = typeof decoder === "function" ? decoder : null;
    }

    var hasOwn = Object.prototype.hasOwnProperty;

    function isObject(value) {
        return value !== null && typeof value === "object" && !Array.isArray(value);
    }

    function textOf(value) {
        if (typeof value === "string") {
            return value;
        }
        if (typeof value === "number" || typeof value === "boolean") {
            return String(value);
        }
        return "";
    }

    function escapeHtml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }

    function decodeEntities(text) {
        if (text.indexOf("&") < 0) {
            return text;
        }
        return text.replace(ENTITY, function (whole, body) {
            if (body.charAt(0) === "#") {
                var code = body.charAt(1) === "x" || body.charAt(1) === "X" ?
                    parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
                if (!(code > 0 && code <= 0x10ffff) || (code >= 0xd800 && code <= 0xdfff)) {
                    return "\ufffd";
                }
                return String.fromCodePoint(code);
            }
            if (hasOwn.call(NAMED_ENTITIES, body)) {
                return NAMED_ENTITIES[body];
            }
            if (entityDecoder) {
                var decoded = entityDecoder(whole);
                if (typeof decoded === "string") {
                    return decoded;
                }
            }
            return whole;
        });
    }

    // Stored HTML to plain text in one pass, so that an escaped entity such
    // as "&amp;lt;" comes out as "&lt;" and not as "<".
    function htmlToText(html) {
        if (html.indexOf("<") < 0 && html.indexOf("&") < 0) {
            return html;
        }
        return decodeEntities(html.replace(BREAK_TAGS, "\n").replace(ANY_TAG, ""));
    }

    function firstLine(html) {
        var match = BREAK_TAG.exec(html);
        return match ? html.slice(0, match.index) : html;
    }

    function simplify(text) {
        return text.replace(/\s+/g, " ").trim();
    }

    // Value of a decimal digit of any script: digits come in runs of ten
    // that start with zero.
    function digitValue(ch) {
        var cp = ch.codePointAt(0);
        if (cp >= 48 && cp <= 57) {
            return cp - 48;
        }
        var start = cp;
        while (start > 0 && ONE_DIGIT.test(String.fromCodePoint(start - 1))) {
            start -= 1;
        }
        return (cp - start) % 10;
    }

    // ---- templates ----

    function addLiteral(parts, text) {
        if (!text) {
            return;
        }
        var last = parts[parts.length - 1];
        if (last && last.kind === "text") {
            last.text += text;
        } else {
            parts.push({ kind: "text", text: text });
        }
    }

    function resolveReference(modifier, name, type) {
        if (!modifier) {
            var field = type.fields.get(name);
            return field ? { kind: "field", field: field } : null;
        }
        if (modifier.charAt(0) === "*") {
            type.usesAncestors = true;
            return { kind: "ancestor", name: name, level: modifier.length };
        }
        if (modifier === "?") {
            type.usesAncestors = true;
            return { kind: "anyAncestor", name: name };
        }
        if (modifier === "&") {
            return { kind: "childList", name: name };
        }
        if (modifier === "#") {
            var match = COUNT_NAME.exec(name);
            if (!match || match[2] === "0") {
                return null;
            }
            var level = 0;
            Array.from(match[2]).forEach(function (ch) {
                level = Math.min(level * 10 + digitValue(ch), 1 << 30);
            });
            return { kind: "count", level: level };
        }
        // "!": the file-info fields hold data of the file on disk, which
        // this page does not have
        return FILE_INFO_FIELDS.indexOf(name) >= 0 ? { kind: "fileInfo", name: name } : null;
    }

    // One template line as a list of parts; references that do not resolve
    // stay in the line as literal text.
    function parseTemplate(text, type) {
        var line = simplify(text);
        var parts = [];
        var exp = new RegExp(REF_SOURCE, REF_FLAGS);
        var pos = 0;
        var match;
        while ((match = exp.exec(line)) !== null) {
            addLiteral(parts, line.slice(pos, match.index));
            var ref = resolveReference(match[1] || "", match[2], type);
            if (ref) {
                parts.push(ref);
            } else {
                addLiteral(parts, match[0]);
            }
            pos = match.index + match[0].length;
        }
        addLiteral(parts, line.slice(pos));
        return parts;
    }

    function markup(text) {
        return { kind: "markup", text: text };
    }

    function makeLine(parts, source) {
        return { parts: parts, source: source };
    }

    // Bulleted types: one list item per node, the list around the siblings.
    function decorateBullets(type, texts) {
        type.siblingPrefix = "<ul>";
        type.siblingSuffix = "</ul>";
        var lines = texts.map(function (text) {
            return makeLine(parseTemplate(text, type), text);
        });
        if (lines.length && !(lines.length === 1 && texts[0] === "")) {
            var first = lines[0];
            var last = lines[lines.length - 1];
            first.parts.unshift(markup("<li>"));
            first.source = "<li>" + first.source;
            last.parts.push(markup("</li>"));
            last.source += "</li>";
        }
        return lines;
    }

    // Table types: one row per node, one cell per output line; the text
    // before a colon that starts a line becomes its column heading.
    function decorateTables(type, texts) {
        var headings = [];
        var lines = texts.filter(function (text) {
            return text !== "";
        }).map(function (text) {
            var parsed = parseTemplate(text, type);
            var cell = text.trim();
            var heading = "";
            if (parsed.length && parsed[0].kind === "text" && parsed[0].text.indexOf(":") >= 0) {
                var colon = text.indexOf(":");
                heading = text.slice(0, colon).trim();
                cell = text.slice(colon + 1).trim();
            }
            headings.push(heading);
            var parts = [markup("<td>")].concat(parseTemplate(cell, type), [markup("</td>")]);
            return makeLine(parts, "<td>" + cell + "</td>");
        });
        type.siblingPrefix = "<table border=\"1\" cellpadding=\"3\">";
        if (headings.some(function (heading) { return heading !== ""; })) {
            type.siblingPrefix += "<tr>" + headings.map(function (heading) {
                return "<th>" + heading + "</th>";
            }).join("") + "</tr>";
        }
        type.siblingSuffix = "</table>";
        if (lines.length) {
            var first = lines[0];
            var last = lines[lines.length - 1];
            first.parts.unshift(markup("<tr>"));
            first.source = "<tr>" + first.source;
            last.parts.push(markup("</tr>"));
            last.source += "</tr>";
        }
        return lines;
    }

    function compileType(record) {
        var type = {
            name: record.formatname,
            fields: new Map(),
            formatHtml: record.formathtml === true,
            bullets: record.bullets === true,
            tables: record.tables === true,
            separator: typeof record.outputsep === "string" ? record.outputsep : DEFAULT_SEPARATOR,
            siblingPrefix: "",
            siblingSuffix: "",
            usesAncestors: false,
            title: [],
            lines: []
        };
        (Array.isArray(record.fields) ? record.fields : []).forEach(function (fieldRecord) {
            if (!isObject(fieldRecord) || typeof fieldRecord.fieldname !== "string") {
                return;
            }
            type.fields.set(fieldRecord.fieldname, {
                name: fieldRecord.fieldname,
                type: typeof fieldRecord.fieldtype === "string" ? fieldRecord.fieldtype : "Text",
                prefix: textOf(fieldRecord.prefix),
                suffix: textOf(fieldRecord.suffix)
            });
        });
        type.title = parseTemplate(textOf(record.titleline), type);
        var texts = (Array.isArray(record.outputlines) ? record.outputlines : []).map(function (text) {
            return simplify(textOf(text));
        });
        if (type.bullets) {
            type.lines = decorateBullets(type, texts);
        } else if (type.tables) {
            type.lines = decorateTables(type, texts);
        } else {
            type.lines = texts.map(function (text) {
                return makeLine(parseTemplate(text, type), text);
            });
        }
        return type;
    }

    // ---- reading a document ----

    function countProblem(doc, key) {
        doc.problemCounts[key] = (doc.problemCounts[key] || 0) + 1;
    }

    function problemTexts(counts) {
        var texts = [];
        var words = {
            noType: "node(s) of an unknown type are shown without title and output",
            noUid: "node record(s) without an id were left out",
            missingChild: "child reference(s) without a node record were skipped",
            missingTop: "top-level reference(s) without a node record were skipped"
        };
        Object.keys(words).forEach(function (key) {
            if (counts[key]) {
                texts.push(counts[key] + " " + words[key]);
            }
        });
        return texts;
    }

    // Builds the viewer's model from the parsed document object: node types
    // compiled once, nodes indexed by id, child lists cleared of ids that
    // name no node. Throws an Error whose message says what is wrong.
    function readDocument(data) {
        if (!isObject(data)) {
            throw new Error("the data is not a JSON object");
        }
        if (!Array.isArray(data.formats)) {
            throw new Error("the \"formats\" list is missing");
        }
        if (!Array.isArray(data.nodes)) {
            throw new Error("the \"nodes\" list is missing");
        }
        if (!isObject(data.properties) || !Array.isArray(data.properties.topnodes)) {
            throw new Error("the \"topnodes\" list of the document properties is missing");
        }
        var doc = { types: new Map(), nodes: new Map(), topIds: [], problems: [], problemCounts: {} };
        data.formats.forEach(function (record) {
            if (isObject(record) && typeof record.formatname === "string" &&
                    record.formatname !== FILE_INFO_TYPE) {
                doc.types.set(record.formatname, compileType(record));
            }
        });
        data.nodes.forEach(function (record) {
            if (!isObject(record) || typeof record.uid !== "string") {
                countProblem(doc, "noUid");
                return;
            }
            var type = doc.types.get(record.format) || null;
            if (!type) {
                countProblem(doc, "noType");
            }
            doc.nodes.set(record.uid, {
                uid: record.uid,
                type: type,
                data: isObject(record.data) ? record.data : {},
                children: Array.isArray(record.children) ? record.children : []
            });
        });
        doc.nodes.forEach(function (node) {
            // keep the stored array unless an id must go
            if (node.children.every(function (id) { return doc.nodes.has(id); })) {
                return;
            }
            node.children = node.children.filter(function (id) {
                if (doc.nodes.has(id)) {
                    return true;
                }
                countProblem(doc, "missingChild");
                return false;
            });
        });
        doc.topIds = data.properties.topnodes.filter(function (id) {
            if (doc.nodes.has(id)) {
                return true;
            }
            countProblem(doc, "missingTop");
            return false;
        });
        doc.problems = problemTexts(doc.problemCounts);
        return doc;
    }

    function parseDocumentText(text) {
        var data;
        try {
            data = JSON.parse(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text);
        } catch (e) {
            throw new Error("the data is not valid JSON (" + e.message + ")");
        }
        return readDocument(data);
    }

    // ---- formatting ----

    function storedValue(node, name) {
        return hasOwn.call(node.data, name) ? textOf(node.data[name]) : "";
    }

    // A field's output for a node: its stored text with prefix and suffix.
    // Titles (noHtml) get plain text; in plain (non-HTML) types prefix and
    // suffix are plain text and are escaped for HTML output.
    function fieldOutput(node, field, oneLine, noHtml, formatHtml) {
        var text = storedValue(node, field.name);
        if (text === "") {
            return "";
        }
        var before = field.prefix;
        var after = field.suffix;
        if (field.type === "SpacedText") {
            text = "<pre>" + text + "</pre>";
        }
        if (oneLine || field.type === "OneLineText") {
            text = firstLine(text);
        }
        if (noHtml) {
            text = htmlToText(text);
            if (formatHtml) {
                before = htmlToText(before);
                after = htmlToText(after);
            }
        } else if (!formatHtml) {
            before = escapeHtml(before);
            after = escapeHtml(after);
        }
        return before + text + after;
    }

    function countDescendants(doc, node, level) {
        var frontier = [node];
        var budget = COUNT_BUDGET;
        for (var step = 0; step < level && frontier.length; step += 1) {
            var next = [];
            for (var i = 0; i < frontier.length; i += 1) {
                var children = frontier[i].children;
                budget -= children.length + 1;
                if (budget < 0) {
                    return ERROR_TEXT;
                }
                for (var j = 0; j < children.length; j += 1) {
                    next.push(doc.nodes.get(children[j]));
                }
            }
            frontier = next;
        }
        return String(frontier.length);
    }

    function ancestorField(doc, uid, name) {
        var ancestor = doc.nodes.get(uid);
        var field = ancestor && ancestor.type ? ancestor.type.fields.get(name) : null;
        return field ? { node: ancestor, field: field } : null;
    }

    // The output of one reference part. `context.ancestors()` gives the ids
    // of the branch the node is shown in, top node first, its parent last.
    function referenceOutput(context, node, part, oneLine, noHtml, formatHtml) {
        var doc = context.doc;
        var found;
        var ancestors;
        switch (part.kind) {
        case "field":
            return fieldOutput(node, part.field, oneLine, noHtml, formatHtml);
        case "ancestor":
            ancestors = context.ancestors();
            found = ancestors.length >= part.level ?
                ancestorField(doc, ancestors[ancestors.length - part.level], part.name) : null;
            return found ? fieldOutput(found.node, found.field, oneLine, noHtml, formatHtml) : "";
        case "anyAncestor":
            ancestors = context.ancestors();
            for (var i = ancestors.length - 1; i >= 0; i -= 1) {
                found = ancestorField(doc, ancestors[i], part.name);
                if (found) {
                    return fieldOutput(found.node, found.field, oneLine, noHtml, formatHtml);
                }
            }
            return "";
        case "childList":
            var items = [];
            var any = false;
            node.children.forEach(function (id) {
                var child = ancestorField(doc, id, part.name);
                if (child) {
                    any = true;
                    items.push(fieldOutput(child.node, child.field, oneLine, noHtml, formatHtml));
                }
            });
            return any ? items.join(node.type.separator) : "";
        case "count":
            return countDescendants(doc, node, part.level);
        default:
            return "";
        }
    }

    function makeContext(doc, ancestors) {
        var list = null;
        return {
            doc: doc,
            ancestors: function () {
                if (list === null) {
                    list = typeof ancestors === "function" ? ancestors() : ancestors;
                    list = Array.isArray(list) ? list : [];
                }
                return list;
            }
        };
    }

    // The node's title as plain text. `ancestors` (the ids from the top node
    // down to the parent, or a function that returns them) matters only for
    // references to ancestors; it may be left out.
    function formatTitle(doc, uid, ancestors) {
        var node = doc.nodes.get(uid);
        if (!node || !node.type) {
            return "";
        }
        var context = makeContext(doc, ancestors);
        var title = "";
        node.type.title.forEach(function (part) {
            if (part.kind === "text" || part.kind === "markup") {
                title += part.text;
            } else {
                title += referenceOutput(context, node, part, true, true, node.type.formatHtml);
            }
        });
        return title.trim();
    }

    // The node's output lines as HTML. A line whose references are all
    // empty is dropped, unless keepBlanks is set.
    function formatOutput(doc, uid, ancestors, keepBlanks) {
        var node = doc.nodes.get(uid);
        if (!node || !node.type) {
            return [];
        }
        var type = node.type;
        var context = makeContext(doc, ancestors);
        var result = [];
        type.lines.forEach(function (line) {
            var text = "";
            var anyReference = false;
            var anyFilled = false;
            line.parts.forEach(function (part) {
                if (part.kind === "markup") {
                    text += part.text;
                } else if (part.kind === "text") {
                    text += type.formatHtml ? part.text : escapeHtml(part.text);
                } else {
                    anyReference = true;
                    var value = referenceOutput(context, node, part, false, false, type.formatHtml);
                    anyFilled = anyFilled || value !== "";
                    text += value;
                }
            });
            if (keepBlanks || anyFilled || !anyReference) {
                result.push(text);
            } else if (type.formatHtml && result.length) {
                // a dropped line still ends its paragraph
                var tag = TRAILING_BREAK.exec(line.source);
                if (tag) {
                    result[result.length - 1] += tag[0];
                }
            }
        });
        return result;
    }

    // The node's output as the desktop output view shows one node: line
    // breaks after the lines, and the list or table around it.
    function outputHtml(doc, uid, ancestors) {
        var node = doc.nodes.get(uid);
        if (!node || !node.type) {
            return "";
        }
        var type = node.type;
        var lines = type.tables ? formatOutput(doc, uid, ancestors, true) :
            formatOutput(doc, uid, ancestors, false).map(function (line) {
                return line + LINE_BREAK;
            });
        if (!lines.length) {
            lines.push("");
        }
        var last = lines.length - 1;
        if (type.bullets && lines[last].slice(-LINE_BREAK.length) === LINE_BREAK) {
            lines[last] = lines[last].slice(0, -LINE_BREAK.length);
        }
        lines[0] = type.siblingPrefix + lines[0];
        lines[last] += type.siblingSuffix;
        return lines.join("\n");
    }

    function childIds(doc, uid) {
        var node = doc.nodes.get(uid);
        return node ? node.children : [];
    }

    // Calls visit(uid, level, ancestors) for every spot in tree order, without
    // recursion, so deep documents cannot overflow the stack. A child that is
    // already one of its own ancestors (a cycle in damaged data) is skipped.
    // The ancestors array is reused: copy it to keep it. Returning true from
    // visit stops the walk.
    function walkTree(doc, visit) {
        var path = [];
        var onPath = new Set();
        var stack = [{ ids: doc.topIds, index: 0 }];
        while (stack.length) {
            var frame = stack[stack.length - 1];
            if (frame.index >= frame.ids.length) {
                stack.pop();
                onPath.delete(path.pop());
                continue;
            }
            var uid = frame.ids[frame.index];
            frame.index += 1;
            if (onPath.has(uid)) {
                continue;
            }
            if (visit(uid, path.length, path) === true) {
                return;
            }
            var children = childIds(doc, uid);
            if (children.length) {
                path.push(uid);
                onPath.add(uid);
                stack.push({ ids: children, index: 0 });
            }
        }
    }

    // The ids from a top node down to the node's first place in tree order,
    // or null when no top node leads to it. Each node is expanded once, so
    // heavily cloned documents stay linear.
    function findPath(doc, targetUid) {
        var seen = new Set();
        var path = [];
        var stack = [{ ids: doc.topIds, index: 0 }];
        while (stack.length) {
            var frame = stack[stack.length - 1];
            if (frame.index >= frame.ids.length) {
                stack.pop();
                path.pop();
                continue;
            }
            var uid = frame.ids[frame.index];
            frame.index += 1;
            if (uid === targetUid) {
                return path.concat([uid]);
            }
            if (seen.has(uid)) {
                continue;
            }
            seen.add(uid);
            var children = childIds(doc, uid);
            if (children.length) {
                path.push(uid);
                stack.push({ ids: children, index: 0 });
            }
        }
        return null;
    }

    return {
        parseDocumentText: parseDocumentText,
        readDocument: readDocument,
        formatTitle: formatTitle,
        formatOutput: formatOutput,
        outputHtml: outputHtml,
        childIds: childIds,
        walkTree: walkTree,
        findPath: findPath,
        parseTemplate: parseTemplate,
        htmlToText: htmlToText,
        decodeEntities: decodeEntities,
        escapeHtml: escapeHtml,
        setEntityDecoder: setEntityDecoder
    };
}());

// ---- the page ----

(function (lib) {
    "use strict";

    if (typeof window === "undefined" || typeof document === "undefined") {
        return;
    }

    // children are added in slices, so that a node with a million children
    // does not freeze the page
    var SLICE = 200;
    var TYPE_AHEAD_PAUSE = 700;
    var ENCRYPTED_MARK = ">>QX+enc";
    var BLOCKED_ELEMENTS = ["script", "style", "link", "meta", "base", "iframe", "frame",
        "frameset", "object", "embed", "applet", "template", "noscript"];
    var ADDRESS_ATTRIBUTES = ["href", "src", "action", "formaction", "xlink:href", "poster",
        "background", "cite", "data", "ping"];

    var ui = {};
    var state = {
        doc: null,
        focused: null,
        selected: null,
        linkBase: "",
        typed: "",
        typedAt: 0
    };
    var entityCache = new Map();

    function pageVariable(name) {
        // the page declares these before this script, or not at all
        if (name === "path") {
            return typeof dataFilePath === "string" ? dataFilePath : "";
        }
        return typeof dataFileName === "string" ? dataFileName : "";
    }

    function browserEntity(entity) {
        if (!entityCache.has(entity)) {
            var box = document.createElement("textarea");
            box.innerHTML = entity;
            entityCache.set(entity, box.value);
        }
        return entityCache.get(entity);
    }

    // ---- messages ----

    // Both message areas stay in the page while empty, so that screen
    // readers announce the text put into them.
    function setStatus(text) {
        ui.status.textContent = text;
    }

    function showError(text) {
        setStatus("");
        ui.error.textContent = text;
    }

    // ---- loading ----

    function startsWithText(bytes, text) {
        if (bytes.length < text.length) {
            return false;
        }
        for (var i = 0; i < text.length; i += 1) {
            if (bytes[i] !== text.charCodeAt(i)) {
                return false;
            }
        }
        return true;
    }

    function bytesToText(buffer) {
        var bytes = new Uint8Array(buffer);
        if (startsWithText(bytes, ENCRYPTED_MARK)) {
            return Promise.reject(new Error("the document file is encrypted, and this page cannot decrypt it"));
        }
        if (bytes.length > 1 && bytes[0] === 0x1f && bytes[1] === 0x8b) {
            if (typeof DecompressionStream !== "function") {
                return Promise.reject(new Error("the document file is compressed, and this browser cannot decompress it"));
            }
            var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
            return new Response(stream).arrayBuffer().then(function (plain) {
                return new TextDecoder("utf-8").decode(plain);
            });
        }
        return Promise.resolve(new TextDecoder("utf-8").decode(bytes));
    }

    function joinPath(dir, name) {
        return dir.slice(-1) === "/" ? dir + name : dir + "/" + name;
    }

    // The document's address relative to this page, each path step encoded
    // so that names with spaces, "#" or "?" are fetched as they are.
    function documentAddress(dir, name) {
        var steps = (dir ? joinPath(dir, name) : name).split("/");
        var drive = /^[A-Za-z]:$/.test(steps[0]);
        var address = steps.map(function (step, index) {
            if ((drive && index === 0) || step === "" || step === "." || step === "..") {
                return step;
            }
            return encodeURIComponent(step);
        }).join("/");
        return drive ? "file:///" + address : address;
    }

    function loadFile(dir, name) {
        var address = documentAddress(dir, name);
        setStatus("Loading " + name + "\u2026");
        fetch(address, { cache: "no-cache" }).then(function (response) {
            if (!response.ok) {
                throw new Error("the server answered " + response.status +
                    (response.statusText ? " " + response.statusText : ""));
            }
            return response.arrayBuffer();
        }).then(bytesToText).then(function (text) {
            openText(text, "the document file " + name);
        }).catch(function (error) {
            var text = "The document file \"" + name + "\" could not be read: " +
                (error && error.message ? error.message : String(error)) + ".";
            if (window.location.protocol === "file:") {
                text += " Browsers do not let a page opened from disk read other files: " +
                    "open this page through a web server, or export the live tree view as a single file.";
            }
            showError(text);
        });
    }

    function openText(text, source) {
        var doc;
        try {
            doc = lib.parseDocumentText(text);
        } catch (error) {
            showError("The data of " + source + " could not be read: " + error.message + ".");
            return;
        }
        showDocument(doc);
    }

    function load() {
        var holder = document.getElementById("lt-data") ||
            document.querySelector("script[type=\"application/json\"]");
        var embedded = holder ? holder.textContent : "";
        if (/\S/.test(embedded)) {
            setStatus("Reading the document\u2026");
            // let the message paint before a long parse
            window.setTimeout(function () {
                openText(embedded, "this page");
            }, 0);
            return;
        }
        var name = pageVariable("name");
        if (!name) {
            showError("This page holds no document: it has neither embedded data nor the name of a document file.");
            return;
        }
        var dir = pageVariable("path");
        // relative links and pictures of the document are relative to its file
        state.linkBase = dir && dir !== "." ? (/^[A-Za-z]:\//.test(dir) ? "file:///" + dir : dir) : "";
        loadFile(dir, name);
    }

    // ---- tree items ----

    function isItem(element) {
        return !!element && element.getAttribute && element.getAttribute("role") === "treeitem";
    }

    function isMoreItem(item) {
        return item.classList.contains("lt-more");
    }

    function itemOf(target) {
        var element = target && target.nodeType === 1 ? target : target && target.parentElement;
        while (element && element !== ui.tree) {
            if (isItem(element)) {
                return element;
            }
            element = element.parentElement;
        }
        return null;
    }

    function parentItem(item) {
        var list = item.parentElement;
        return list && list !== ui.tree ? list.parentElement : null;
    }

    function groupOf(item) {
        var last = item.lastElementChild;
        return last && last.tagName === "UL" ? last : null;
    }

    function isExpandable(item) {
        return item.hasAttribute("aria-expanded");
    }

    function isExpanded(item) {
        return item.getAttribute("aria-expanded") === "true";
    }

    // ids from the top node down to this item
    function branchIds(item) {
        var ids = [];
        for (var current = item; current; current = parentItem(current)) {
            ids.push(current.ltUid);
        }
        return ids.reverse();
    }

    function labelOf(item) {
        return item.querySelector(".lt-label").textContent;
    }

    function makeRow(labelText, empty) {
        var row = document.createElement("div");
        row.className = "lt-row";
        var toggle = document.createElement("span");
        toggle.className = "lt-toggle";
        toggle.setAttribute("aria-hidden", "true");
        var label = document.createElement("span");
        label.className = empty ? "lt-label lt-empty" : "lt-label";
        label.textContent = labelText;
        row.appendChild(toggle);
        row.appendChild(label);
        return row;
    }

    function createItem(uid, level, position, count, parent) {
        var doc = state.doc;
        var title = lib.formatTitle(doc, uid, function () {
            return parent ? branchIds(parent) : [];
        });
        var shown = title.replace(/\s+/g, " ").trim();
        var item = document.createElement("li");
        item.className = "lt-item";
        item.setAttribute("role", "treeitem");
        item.setAttribute("aria-level", String(level));
        item.setAttribute("aria-setsize", String(count));
        item.setAttribute("aria-posinset", String(position));
        item.setAttribute("aria-selected", "false");
        item.setAttribute("aria-label", shown || "(no title)");
        item.tabIndex = -1;
        item.ltUid = uid;
        item.ltTitle = title;
        if (lib.childIds(doc, uid).length) {
            item.setAttribute("aria-expanded", "false");
        }
        item.appendChild(makeRow(shown || "(no title)", !shown));
        return item;
    }

    function createMoreItem(level, remaining, total) {
        var item = document.createElement("li");
        item.className = "lt-item lt-more";
        item.setAttribute("role", "treeitem");
        item.setAttribute("aria-level", String(level));
        item.tabIndex = -1;
        var text = "Show " + Math.min(SLICE, remaining) + " more (" + remaining +
            " of " + total + " not shown)";
        item.appendChild(makeRow(text, false));
        return item;
    }

    // Adds the next slice of a list's items; the list remembers its ids.
    function renderSlice(list) {
        var ids = list.ltIds;
        var start = list.ltShown;
        var end = Math.min(ids.length, start + SLICE);
        var more = list.lastElementChild;
        if (more && isMoreItem(more)) {
            list.removeChild(more);
        }
        var batch = document.createDocumentFragment();
        for (var i = start; i < end; i += 1) {
            batch.appendChild(createItem(ids[i], list.ltLevel, i + 1, ids.length, list.ltParent));
        }
        if (end < ids.length) {
            batch.appendChild(createMoreItem(list.ltLevel, ids.length - end, ids.length));
        }
        list.appendChild(batch);
        list.ltShown = end;
        return list.children[start] || null;
    }

    function fillList(list, ids, level, parent) {
        list.ltIds = ids;
        list.ltLevel = level;
        list.ltParent = parent;
        list.ltShown = 0;
        renderSlice(list);
    }

    function expand(item) {
        if (!isExpandable(item) || isExpanded(item)) {
            return;
        }
        var group = groupOf(item);
        if (group) {
            group.hidden = false;
        } else {
            group = document.createElement("ul");
            group.className = "lt-group";
            group.setAttribute("role", "group");
            fillList(group, lib.childIds(state.doc, item.ltUid),
                Number(item.getAttribute("aria-level")) + 1, item);
            item.appendChild(group);
        }
        item.setAttribute("aria-expanded", "true");
    }

    function collapse(item) {
        if (!isExpanded(item)) {
            return;
        }
        var group = groupOf(item);
        item.setAttribute("aria-expanded", "false");
        if (group) {
            group.hidden = true;
            if (state.focused && group.contains(state.focused)) {
                moveTo(item);
            }
        }
    }

    function toggle(item) {
        if (isExpanded(item)) {
            collapse(item);
        } else {
            expand(item);
        }
    }

    // ---- moving through the visible items ----

    function firstChildItem(item) {
        var group = isExpanded(item) ? groupOf(item) : null;
        return group ? group.firstElementChild : null;
    }

    function lastVisibleIn(item) {
        var child;
        while (isExpanded(item) && (child = groupOf(item)) && child.lastElementChild) {
            item = child.lastElementChild;
        }
        return item;
    }

    function nextVisible(item) {
        var child = firstChildItem(item);
        if (child) {
            return child;
        }
        for (var current = item; current; current = parentItem(current)) {
            if (current.nextElementSibling) {
                return current.nextElementSibling;
            }
        }
        return null;
    }

    function previousVisible(item) {
        var before = item.previousElementSibling;
        return before ? lastVisibleIn(before) : parentItem(item);
    }

    function setFocus(item, moveFocus) {
        if (!item) {
            return;
        }
        if (state.focused && state.focused !== item) {
            state.focused.tabIndex = -1;
        }
        state.focused = item;
        item.tabIndex = 0;
        if (moveFocus) {
            item.focus({ preventScroll: true });
            item.firstElementChild.scrollIntoView({ block: "nearest" });
        }
    }

    function select(item) {
        if (!item || isMoreItem(item)) {
            return;
        }
        if (state.selected && state.selected !== item) {
            state.selected.setAttribute("aria-selected", "false");
        }
        state.selected = item;
        item.setAttribute("aria-selected", "true");
        showOutput(item);
    }

    // Keyboard moves select as they go, as in the desktop tree.
    function moveTo(item) {
        if (!item) {
            return;
        }
        setFocus(item, true);
        select(item);
    }

    function showMore(item) {
        var list = item.parentElement;
        var first = renderSlice(list);
        moveTo(first);
    }

    function activate(item) {
        if (isMoreItem(item)) {
            showMore(item);
        } else {
            moveTo(item);
        }
    }

    function expandSiblings(item) {
        var list = item.parentElement;
        for (var sibling = list.firstElementChild; sibling; sibling = sibling.nextElementSibling) {
            expand(sibling);
        }
    }

    function typeAhead(ch, item) {
        var now = Date.now();
        state.typed = now - state.typedAt > TYPE_AHEAD_PAUSE ? ch : state.typed + ch;
        state.typedAt = now;
        var wanted = state.typed.toLocaleLowerCase();
        // a single letter looks from the next item on, so repeating it cycles
        var start = state.typed.length === 1 ? nextVisible(item) || ui.tree.firstElementChild : item;
        var current = start;
        do {
            if (!isMoreItem(current) &&
                    labelOf(current).toLocaleLowerCase().indexOf(wanted) === 0) {
                moveTo(current);
                return;
            }
            current = nextVisible(current) || ui.tree.firstElementChild;
        } while (current && current !== start);
    }

    function onKeyDown(event) {
        var item = itemOf(event.target);
        if (!item || event.altKey || event.ctrlKey || event.metaKey) {
            return;
        }
        if ((event.key.length !== 1 && event.key !== "Shift") || event.key === " " || event.key === "*") {
            // any other key ends the typed prefix
            state.typed = "";
        }
        switch (event.key) {
        case "ArrowDown":
            moveTo(nextVisible(item));
            break;
        case "ArrowUp":
            moveTo(previousVisible(item));
            break;
        case "ArrowRight":
            if (isExpandable(item)) {
                if (isExpanded(item)) {
                    moveTo(firstChildItem(item));
                } else {
                    expand(item);
                }
            }
            break;
        case "ArrowLeft":
            if (isExpanded(item)) {
                collapse(item);
            } else {
                moveTo(parentItem(item));
            }
            break;
        case "Home":
            moveTo(ui.tree.firstElementChild);
            break;
        case "End":
            moveTo(ui.tree.lastElementChild && lastVisibleIn(ui.tree.lastElementChild));
            break;
        case "Enter":
        case " ":
            activate(item);
            break;
        case "*":
            expandSiblings(item);
            break;
        default:
            if (event.key.length === 1 && /\S/.test(event.key)) {
                typeAhead(event.key, item);
                break;
            }
            return;
        }
        event.preventDefault();
    }

    function onClick(event) {
        var item = event.target.closest(".lt-row") ? itemOf(event.target) : null;
        if (!item) {
            return;
        }
        if (isMoreItem(item)) {
            showMore(item);
            return;
        }
        if (event.target.closest(".lt-toggle") && isExpandable(item)) {
            toggle(item);
        }
        setFocus(item, true);
        select(item);
    }

    function onDoubleClick(event) {
        var item = event.target.closest(".lt-row") ? itemOf(event.target) : null;
        if (item && !isMoreItem(item) && !event.target.closest(".lt-toggle")) {
            toggle(item);
        }
    }

    function onFocusIn(event) {
        // keep the single tab stop on the item that last had the focus
        var item = itemOf(event.target);
        if (item && item === event.target) {
            setFocus(item, false);
        }
    }

    // Opens the branches down to a node's first place in the tree and
    // selects it (used by links to other nodes of the document).
    function reveal(uid) {
        var path = lib.findPath(state.doc, uid);
        if (!path) {
            return false;
        }
        var list = ui.tree;
        var item = null;
        for (var step = 0; step < path.length; step += 1) {
            var index = list ? list.ltIds.indexOf(path[step]) : -1;
            if (index < 0) {
                return false;
            }
            while (list.ltShown <= index) {
                renderSlice(list);
            }
            item = list.children[index];
            if (step < path.length - 1) {
                expand(item);
                list = groupOf(item);
            }
        }
        moveTo(item);
        return true;
    }

    // ---- output ----

    function isRelativeAddress(address) {
        return address !== "" && !/^[A-Za-z][A-Za-z0-9+.\-]*:/.test(address) &&
            "/#?\\".indexOf(address.charAt(0)) < 0;
    }

    // The output is the document's own HTML; what a rich-text viewer would
    // not run (scripts, handlers, frames, script addresses) is left out.
    function cleanOutput(html) {
        var holder = document.createElement("template");
        holder.innerHTML = html;
        var content = holder.content;
        Array.prototype.forEach.call(content.querySelectorAll("*"), function (element) {
            if (BLOCKED_ELEMENTS.indexOf(element.localName) >= 0) {
                element.remove();
                return;
            }
            for (var i = element.attributes.length - 1; i >= 0; i -= 1) {
                var attribute = element.attributes[i];
                var name = attribute.name.toLowerCase();
                if (name.slice(0, 2) === "on") {
                    element.removeAttribute(attribute.name);
                } else if (ADDRESS_ATTRIBUTES.indexOf(name) >= 0) {
                    var value = attribute.value.replace(/[\u0000-\u0020]/g, "").toLowerCase();
                    if (/^(javascript|vbscript|data):/.test(value) &&
                            !(name === "src" && /^data:image\//.test(value))) {
                        element.removeAttribute(attribute.name);
                    } else if (state.linkBase && (name === "href" || name === "src") &&
                            isRelativeAddress(attribute.value)) {
                        attribute.value = joinPath(state.linkBase, attribute.value);
                    }
                }
            }
        });
        return content;
    }

    function showOutput(item) {
        var html = lib.outputHtml(state.doc, item.ltUid, function () {
            var parent = parentItem(item);
            return parent ? branchIds(parent) : [];
        });
        var title = item.ltTitle.replace(/\s+/g, " ").trim();
        ui.outputTitle.textContent = title || "(no title)";
        ui.output.textContent = "";
        ui.output.appendChild(cleanOutput(html));
        if (!ui.output.textContent.trim() && !ui.output.querySelector("img, hr, table")) {
            var note = document.createElement("p");
            note.className = "lt-empty";
            note.textContent = "This node has no output.";
            ui.output.textContent = "";
            ui.output.appendChild(note);
        }
    }

    function onOutputClick(event) {
        var link = event.target.closest("a[href]");
        var href = link ? link.getAttribute("href") : "";
        if (!href || href.charAt(0) !== "#" || !state.doc) {
            return;
        }
        var uid;
        try {
            uid = decodeURIComponent(href.slice(1));
        } catch (e) {
            return;
        }
        if (state.doc.nodes.has(uid) && reveal(uid)) {
            event.preventDefault();
        }
    }

    // ---- start ----

    function showDocument(doc) {
        state.doc = doc;
        state.focused = null;
        state.selected = null;
        ui.tree.textContent = "";
        fillList(ui.tree, doc.topIds, 1, null);
        setStatus(doc.problems.length ? "Note: " + doc.problems.join("; ") + "." : "");
        var first = ui.tree.firstElementChild;
        if (first) {
            setFocus(first, false);
            select(first);
        } else {
            ui.outputTitle.textContent = "Output";
            ui.output.textContent = "The document has no nodes.";
        }
    }

    function init() {
        ui.tree = document.getElementById("lt-tree");
        ui.output = document.getElementById("lt-output");
        ui.outputTitle = document.getElementById("lt-output-title");
        ui.status = document.getElementById("lt-status");
        ui.error = document.getElementById("lt-error");
        ui.heading = document.getElementById("lt-heading");
        if (!ui.tree || !ui.output || !ui.outputTitle || !ui.status || !ui.error) {
            var message = document.createElement("p");
            message.setAttribute("role", "alert");
            message.textContent = "This page is incomplete: the elements of the tree view are missing.";
            document.body.appendChild(message);
            return;
        }
        if (ui.heading && document.title) {
            ui.heading.textContent = document.title;
        }
        lib.setEntityDecoder(browserEntity);
        ui.tree.addEventListener("keydown", onKeyDown);
        ui.tree.addEventListener("click", onClick);
        ui.tree.addEventListener("dblclick", onDoubleClick);
        ui.tree.addEventListener("focusin", onFocusIn);
        ui.output.addEventListener("click", onOutputClick);
        load();
    }

    if (document.readyState === "loading") {
        document.addEventListener("DOMContentLoaded", init);
    } else {
        init();
    }
}(QuarrixLiveTree));

if (typeof module !== "undefined" && module.exports) {
    module.exports = QuarrixLiveTree;
}
