// Extracts every member of a RAR archive into a folder with the reference
// decoder (node-unrar-js), one line per member on stdout: "<size> <name>".
// Exit status 1 with a message on stderr when the decoder reports an error.
// Usage: node extract.js ARCHIVE OUTDIR
'use strict';
const fs = require('fs');
const path = require('path');
const unrar = require('node-unrar-js');

async function main() {
  const [archive, outDir] = process.argv.slice(2);
  if (!archive || !outDir) {
    process.stderr.write('usage: node extract.js ARCHIVE OUTDIR\n');
    process.exit(2);
  }
  const data = Uint8Array.from(fs.readFileSync(archive)).buffer;
  const extractor = await unrar.createExtractorFromData({ data });
  const extracted = extractor.extract();
  for (const file of extracted.files) {
    const name = file.fileHeader.name.replace(/\\/g, '/');
    if (file.fileHeader.flags.directory) continue;
    const parts = name.split('/');
    if (path.isAbsolute(name) || parts.includes('..')) throw new Error('unsafe member name ' + name);
    const target = path.join(outDir, ...parts);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, file.extraction);
    process.stdout.write(file.extraction.length + ' ' + name + '\n');
  }
}

main().catch((error) => {
  process.stderr.write('reference decoder: ' + (error.reason || '') + ' ' + error.message + '\n');
  process.exit(1);
});
