// Runs the web build under Node with the given arguments, as `node vellix.js ARGS` does, and on
// exit copies the replays the run kept (in its memory file system) into OUT_FOLDER, so the
// desktop build can play them.
// Usage: node node-bot.cjs WEB_GAME_FOLDER OUT_FOLDER ARGS...
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [game, out, ...args] = process.argv.slice(2);

function copyReplays(FS, folder) {
  for (const name of FS.readdir(folder)) {
    if (name === '.' || name === '..' || name === 'dev' || name === 'proc') continue;
    const file = folder.replace(/\/$/, '') + '/' + name;
    if (FS.isDir(FS.stat(file).mode)) copyReplays(FS, file);
    else if (name.endsWith('.vxr')) fs.writeFileSync(path.join(out, name), FS.readFile(file));
  }
}

globalThis.Module = {arguments: args};
process.on('exit', () => copyReplays(globalThis.Module.FS, '/'));
process.chdir(game);
// The module's code expects what Node gives a script it runs: require and its folder.
globalThis.require = require;
globalThis.__dirname = game;
vm.runInThisContext(fs.readFileSync(path.join(game, 'vellix.js'), 'utf8'), {filename: path.join(game, 'vellix.js')});
