'use strict';
// Colours texts for TSCore. One request per line on standard input:
//   {"text": "...", "language": "ruby"}   (language null: detect it)
// one answer per line on standard output:
//   {"language": "ruby", "html": "..."}   or {"language": null} when there is nothing to answer.
// Extension scripts (folder given as the first argument) each export a function that receives hljs.
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const common = require('highlight.js');

function loadExtensions(folder) {
    if (!folder)
        return;
    let names = [];
    try {
        names = fs.readdirSync(folder).filter((name) => name.endsWith('.js')).sort();
    } catch (error) {
        return;
    }
    for (const name of names) {
        try {
            require(path.join(folder, name))(common);
        } catch (error) {
            process.stderr.write(`highlighter extension ${name} failed: ${error.message}\n`);
        }
    }
}

function highlight(request) {
    if (request.language) {
        if (!common.getLanguage(request.language))
            return { language: null };
        const result = common.highlight(request.text, { language: request.language, ignoreIllegals: true });
        return { language: request.language, html: result.value };
    }
    const result = common.highlightAuto(request.text);
    if (!result.language)
        return { language: null };
    return { language: result.language, html: result.value };
}

loadExtensions(process.argv[2]);
const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity, terminal: false });
lines.on('line', (line) => {
    let answer;
    try {
        answer = highlight(JSON.parse(line));
    } catch (error) {
        answer = { language: null };
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
});
