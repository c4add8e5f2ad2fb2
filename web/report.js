// The report of the session's game in the page: tarvik-lp (tarvik-lp.js,
// loaded when first asked for) makes it from the game's files as they are
// now, in a file system of its own, and a new tab shows it. The pages link
// to each other by name, so the tab shows each page it is asked for in
// place of following the link.
'use strict';

const tarvikReport = (() => {
  const OUT = '/report';

  let loaded = null;
  function toolLoaded() {
    if (!loaded) {
      loaded = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'tarvik-lp.js';
        script.addEventListener('load', resolve);
        script.addEventListener('error', () => {
          loaded = null;
          reject(new Error('tarvik-lp.js could not be loaded'));
        });
        document.head.appendChild(script);
      });
    }
    return loaded;
  }

  // Copies the tree DIR of the file system FROM into TO.
  function copyTree(from, to, dir) {
    to.mkdirTree(dir);
    for (const name of from.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      if (from.isDir(from.stat(path).mode)) copyTree(from, to, path);
      else to.writeFile(path, from.readFile(path));
    }
  }

  // The report of the game at ROOT in the file system FS: { pages, output },
  // pages a Map of file name to HTML, empty where tarvik-lp made none.
  async function make(FS, root) {
    await toolLoaded();
    const output = [];
    const M = await createTarvikLp({
      noInitialRun: true,
      print: (text) => output.push(text),
      printErr: (text) => output.push(text),
    });
    copyTree(FS, M.FS, root);
    try {
      M.callMain(['report', root, '-o', OUT]);
    } catch (e) {
      // The end of the program is thrown out of main; anything else is news.
      if (!(e && e.name === 'ExitStatus')) throw e;
    }
    const pages = new Map();
    if (M.FS.analyzePath(OUT).exists) {
      for (const name of M.FS.readdir(OUT))
        if (name.endsWith('.html')) pages.set(name, M.FS.readFile(OUT + '/' + name, { encoding: 'utf8' }));
    }
    return { pages, output };
  }

  // Shows PAGES in the window WIN, from index.html: a link to one of them
  // (with or without a #place) shows it, a link to a place scrolls to it.
  function show(win, pages, name) {
    const [file, place] = name.split('#');
    const doc = win.document;
    doc.open();
    doc.write(pages.get(file));
    doc.close();
    doc.addEventListener('click', (e) => {
      const link = e.target.closest && e.target.closest('a[href]');
      if (!link) return;
      const href = link.getAttribute('href');
      const [target, fragment] = href.split('#');
      if (target === '' && fragment !== undefined) {
        e.preventDefault();
        const there = doc.getElementById(decodeURIComponent(fragment));
        if (there) there.scrollIntoView();
      } else if (pages.has(target)) {
        e.preventDefault();
        show(win, pages, href);
      }
    });
    if (place) {
      const there = doc.getElementById(decodeURIComponent(place));
      if (there) there.scrollIntoView();
    }
  }

  function message(win, title, text) {
    const doc = win.document;
    doc.open();
    doc.write('<!doctype html><meta charset="utf-8"><title></title><pre></pre>');
    doc.close();
    doc.title = title;
    doc.querySelector('pre').textContent = text;
  }

  // The report of the page's session, in a new tab: opened at the click, as
  // browsers open tabs only then, and filled when the report is made.
  async function open() {
    const session = tarvikPage.session;
    if (!session) return;
    const win = window.open('', '_blank');
    if (!win) return;
    message(win, 'Tarvik report', 'Making the report of ' + session.name + '…');
    try {
      const report = await make(session.module.FS, tarvikFolder.GAME_ROOT + '/' + session.name);
      if (win.closed) return;  // closed while it was being made
      if (report.pages.has('index.html')) show(win, report.pages, 'index.html');
      else message(win, 'Tarvik report', 'No report of ' + session.name + ':\n' + report.output.join('\n'));
    } catch (e) {
      if (!win.closed) message(win, 'Tarvik report', 'The report could not be made: ' + (e && e.message ? e.message : e));
    }
  }

  for (const id of ['report', 'report-end']) {
    const button = document.getElementById(id);
    if (button) button.addEventListener('click', open);
  }

  return { make, show };
})();
