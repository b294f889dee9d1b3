// The host activity of the web page. On a phone the game's host (an
// Android activity) takes the game's calls and answers them; in the page
// this script does, as the desktop's stand-in host does, with the values
// of window.fraymarkSettings:
//   platform      the store platform reported ("web")
//   privacyUrl    the privacy agreement's address
//   ageText       the age-rating text
//   rewardSeconds how long a rewarded video's card plays
// Button notifications ("BtnClick") are sent to the page as a
// "fraymark-button" event. Rewarded videos show a card, then the reward
// is granted. Addresses open in a new tab: http, https, or the store's
// web page for a market address.
(function () {
  'use strict';

  var settings = window.fraymarkSettings || {};
  var bridgeName = '';
  var pending = [];
  var card = null;

  function isPlatformName(s) { return typeof s === 'string' && /^[A-Za-z0-9_.-]{1,64}$/.test(s); }

  // The same rule as the game's: http, https or market, printable ASCII,
  // no spaces or characters addresses never hold raw.
  function isOpenableUrl(url) {
    if (typeof url !== 'string' || url.length === 0 || url.length > 4096) return false;
    var m = /^(https?:\/\/|market:\/\/)/i.exec(url);
    if (!m || url.length === m[0].length) return false;
    if (!/^market/i.test(m[0]) && /^[\/?#]/.test(url.charAt(m[0].length))) return false;
    return /^[\x21-\x7e]*$/.test(url) && !/["<>\\^`{|}]/.test(url);
  }

  function cleanText(s, max) {
    return typeof s === 'string' && s.length > 0 && s.length <= max &&
        !/[\x00-\x08\x0b-\x1f\x7f]/.test(s);
  }

  function setting(name, check, fallback) {
    var v = settings[name];
    if (v === undefined) return fallback;
    if (typeof v === 'string') v = v.trim();
    if (check(v)) return v;
    console.warn('fraymark host: the page setting ' + name + ' is not usable; using the default');
    return fallback;
  }

  function platform() { return setting('platform', isPlatformName, 'web'); }
  function privacyUrl() {
    return setting('privacyUrl', isOpenableUrl, 'https://www.kelvora.com/fraymark/privacy');
  }
  function ageText() {
    return setting('ageText', function (v) { return cleanText(v, 1024); },
        '适龄提示：本游戏适合8周岁以上用户。\n请合理安排游戏时间，享受健康生活。');
  }
  function rewardSeconds() {
    var v = Number(settings.rewardSeconds);
    return isFinite(v) && v >= 0 && v <= 60 ? v : 3;
  }

  // An answer to the object that introduced itself with GetName.
  function reply(method, argument) {
    var M = window.Module;
    if (!M || !M.ccall) return false;
    return M.ccall('fm_page_host_post', 'number', ['string', 'string', 'string'],
        [bridgeName, method, argument]) === 1;
  }

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text) e.textContent = text;
    return e;
  }

  // The rewarded video's card: a title, a countdown and a progress bar;
  // the reward is granted when it ends, then the next request plays.
  function playNextVideo() {
    if (card || pending.length === 0) return;
    var request = pending[0];
    var seconds = rewardSeconds();
    var overlay = el('div', 'fm-overlay');
    overlay.id = 'fm-reward';
    var box = el('div', 'fm-card');
    box.appendChild(el('h1', '', '奖励视频'));
    box.appendChild(el('p', '', '视频播放中，看完即可领取奖励'));
    var count = el('p', '', '');
    box.appendChild(count);
    var bar = el('div', 'fm-bar');
    var fill = el('div', '');
    bar.appendChild(fill);
    box.appendChild(bar);
    overlay.appendChild(box);
    document.body.appendChild(overlay);
    card = overlay;
    var start = performance.now();
    (function tick() {
      var t = seconds > 0 ? Math.min(1, (performance.now() - start) / (seconds * 1000)) : 1;
      fill.style.width = (t * 100).toFixed(1) + '%';
      var left = Math.ceil(seconds * (1 - t));
      count.textContent = left > 0 ? '剩余 ' + left + ' 秒' : '奖励已发放';
      if (t < 1) return requestAnimationFrame(tick);
      pending.shift();
      reply('RewardCallBack', request);
      setTimeout(function () {
        overlay.remove();
        card = null;
        playNextVideo();
      }, 300);
    })();
  }

  function oneArg(args, max) { return args.length === 1 && cleanText(args[0], max); }

  var host = {
    // A call from the game; true when the host took it.
    call: function (method, args) {
      switch (method) {
        case 'GetName':
          if (!oneArg(args, 256)) return false;
          bridgeName = args[0];
          return true;
        case 'BtnClick':
          if (!oneArg(args, 256)) return false;
          window.dispatchEvent(new CustomEvent('fraymark-button', { detail: args[0] }));
          if (args[0] === 'ChangeAgeText') reply('AgeTextCallBack', ageText());
          return true;
        case 'ShowReward':
          if (!oneArg(args, 4096)) return false;
          pending.push(args[0]);
          playNextVideo();
          return true;
        case 'ChangePlatform':
          if (args.length) return false;
          reply('PlatformChangeCallBack', platform());
          return true;
        case 'ChangePA':
          if (args.length) return false;
          reply('PAChangeCallBack', privacyUrl());
          return true;
        default:
          console.info('fraymark host: no host method ' + method);
          return false;
      }
    },
    // The game asks for an address to be shown; true when a tab opened.
    openUrl: function (url) {
      if (!isOpenableUrl(url) || /^market:/i.test(url)) return false;
      var tab = window.open(url, '_blank', 'noopener,noreferrer');
      // With noopener the browser hands back no tab; a blocked popup is
      // not told apart, so the request counts as taken.
      return tab === null || typeof tab === 'object';
    },
    // The game's exit button: a page cannot close itself.
    quit: function () {
      if (document.getElementById('fm-quit')) return;
      var overlay = el('div', 'fm-overlay');
      overlay.id = 'fm-quit';
      var box = el('div', 'fm-card');
      box.appendChild(el('h1', '', 'Fraymark'));
      box.appendChild(el('p', '', '游戏已退出，可以关闭此页面。'));
      var again = el('button', '', '再玩一次');
      again.type = 'button';
      again.onclick = function () { location.reload(); };
      box.appendChild(again);
      overlay.appendChild(box);
      document.body.appendChild(overlay);
    },
    pendingRewards: function () { return pending.slice(); }
  };
  window.fraymarkHost = host;
})();
