#!/usr/bin/env node
// Prints what the live tree view script makes of a Quarrix document, for
// comparing with the desktop program.
//
// Usage: node livetree_check.js PATH/live_tree_export.js DOCUMENT.qrrx
//
// Output: one line per node in tree order (clones under every parent), the
// level as tab characters followed by the title; line breaks inside a title
// are printed as spaces, as the page shows them. Then one line per output
// line of the first top node: "OUTPUT <uid>", a tab and the HTML line, with
// line breaks inside it written as "\n" (backslash, n).
// A gzip-compressed document is read too. Exit status 1 on any error.
"use strict";

var fs = require("fs");
var path = require("path");
var zlib = require("zlib");

function fail(message) {
    process.stderr.write("livetree_check: " + message + "\n");
    process.exitCode = 1;
}

function readDocumentText(file) {
    var bytes = fs.readFileSync(file);
    if (bytes.length >= 8 && bytes.toString("latin1", 0, 8) === ">>QX+enc") {
        throw new Error("the document is encrypted");
    }
    if (bytes.length > 1 && bytes[0] === 0x1f && bytes[1] === 0x8b) {
        bytes = zlib.gunzipSync(bytes);
    }
    return bytes.toString("utf8");
}

function main(args) {
    if (args.length !== 2) {
        fail("usage: node livetree_check.js live_tree_export.js DOCUMENT");
        return;
    }
    var lib = require(path.resolve(args[0]));
    ["parseDocumentText", "formatTitle", "formatOutput", "walkTree"].forEach(function (name) {
        if (typeof lib[name] !== "function") {
            throw new Error(args[0] + " does not export " + name);
        }
    });
    var doc = lib.parseDocumentText(readDocumentText(args[1]));
    var out = [];
    var size = 0;
    function emit(line) {
        out.push(line);
        size += line.length;
        // write in pieces, so that huge documents need no huge string
        if (size > 1 << 16) {
            process.stdout.write(out.join("\n") + "\n");
            out = [];
            size = 0;
        }
    }
    lib.walkTree(doc, function (uid, level, ancestors) {
        var title = lib.formatTitle(doc, uid, ancestors).replace(/\r\n|[\r\n]/g, " ");
        emit("\t".repeat(level) + title);
    });
    if (doc.topIds.length) {
        var first = doc.topIds[0];
        lib.formatOutput(doc, first, [], false).forEach(function (line) {
            emit("OUTPUT " + first + "\t" + line.replace(/\r\n|[\r\n]/g, "\\n"));
        });
    }
    if (out.length) {
        process.stdout.write(out.join("\n") + "\n");
    }
}

try {
    main(process.argv.slice(2));
} catch (error) {
    fail(error && error.message ? error.message : String(error));
}
